/*
 * Loads the numbered effect names and holds the music and sound switches as shared state. load
 * opens the stream and read fills effectNames and effectCount together, so an effect's number is
 * its position in the table. The constructor takes the switches from the stored settings and
 * touches the audio engine, so the first getInstance call already brings that engine into use.
 */
#include "models/SoundEffectManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"
#include "sound/SoundSwitches.h"

namespace KITE_GAME_LIB {

namespace {
SoundEffectManager* g_instance = nullptr;
}

SoundEffectManager* SoundEffectManager::getInstance() {
    if (!g_instance) g_instance = new SoundEffectManager();
    return g_instance;
}

// Ends the audio engine even when no manager was ever created. Pointers taken from getInstance
// before this call must not be used afterwards.
void SoundEffectManager::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
    // The manager owns the sound device's lifetime.
    eng::AudioEngine::end();
}

// The switches start from the player's stored choices.
SoundEffectManager::SoundEffectManager() : musicClosed(isMusicSwitchedOff()), soundClosed(isSoundSwitchedOff()) {
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(0.4f);
}
SoundEffectManager::~SoundEffectManager() = default;

void SoundEffectManager::load(const std::string& file) {
    DataInputStreamEx in(file.c_str());
    // Empties the table, so that names from an earlier load cannot be played under the new
    // numbers.
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "sound table %s: file missing or empty", file.c_str());
        effectNames.clear();
        effectCount = 0;
        return;
    }
    read(in);
    in.close();
}

bool SoundEffectManager::read(DataInputStreamEx& in) {
    effectNames.clear();
    effectCount = 0;
    const int n = in.readShort();
    // Checks the count against at least two bytes per name before the loop starts. A table of 3
    // names therefore needs 6 more bytes.
    if (n < 0 || n * 2LL > in.available() || in.isOverrun()) {
        eng::logLevel(eng::LogLevel::Warn, "sound table %s: count %d runs past the end", in.getFileName().c_str(), n);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        std::string name = in.readUTF();
        if (in.isOverrun()) {
            eng::logLevel(eng::LogLevel::Warn, "sound table %s: effect %d is cut off; %d read",
                          in.getFileName().c_str(), i, i);
            // The names before the cut keep their numbers and stay playable; only the broken one
            // is dropped.
            effectCount = static_cast<short>(effectNames.size());
            return false;
        }
        effectNames.push_back("sounds/" + name);
        eng::log("sound effect %d: %s", i, effectNames.back().c_str());
    }
    effectCount = static_cast<short>(effectNames.size());
    in.warnIfBytesLeft("sound table");
    return true;
}

const std::string& SoundEffectManager::getEffectName(int i) const {
    static const std::string empty;
    return i >= 0 && i < static_cast<int>(effectNames.size()) ? effectNames[i] : empty;
}

}  // namespace KITE_GAME_LIB
