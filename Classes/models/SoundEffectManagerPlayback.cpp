// The playing half of the sound effect manager: numbered effects, the two
// switches and the background music, over the engine's audio engine.
#include "engine/audio/AudioEngine.h"
#include "models/SoundEffectManager.h"

namespace KITE_GAME_LIB {

namespace {
eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }
constexpr float kMusicVolume = 0.4f;
}  // namespace

// Preloads one effect per call, so a loading page can spread the table over many steps; a number
// outside the table does nothing.
void SoundEffectManager::stepNext(int i) {
    if (i >= 0 && i < effectCount) audio()->preloadEffect(effectNames[static_cast<size_t>(i)]);
}

int SoundEffectManager::playSoundEffect(const std::string& name, bool loop) {
    // Returning 0 here keeps "switched off" apart from the -1 that the numbered overload gives for
    // a bad index.
    if (soundClosed) return 0;
    return audio()->playEffect(name, loop);
}

int SoundEffectManager::playSoundEffect(int index, bool loop) {
    // Both limits are tested because effectCount and effectNames are separate public fields.
    if (index < 0 || index >= effectCount || static_cast<size_t>(index) >= effectNames.size()) return -1;
    return playSoundEffect(effectNames[static_cast<size_t>(index)], loop);
}

void SoundEffectManager::pauseAllSoundEffects() {
    if (soundClosed) return;
    audio()->pauseAllEffects();
    // The switch closes together with the pause, so effects requested later are not started until
    // resumeAllSoundEffects opens it again.
    soundClosed = true;
}

void SoundEffectManager::resumeAllSoundEffects() {
    audio()->resumeAllEffects();
    soundClosed = false;
}

void SoundEffectManager::stopAllSoundEffects() { audio()->stopAllEffects(); }

void SoundEffectManager::pauseBackGroundMusic() {
    // Leaves musicClosed alone, unlike setMusicClosed, which also records the new state.
    if (!musicClosed) audio()->pauseBackgroundMusic();
}

void SoundEffectManager::resumeBackgroundMusic() {
    audio()->resumeBackgroundMusic();
    musicClosed = false;
}

void SoundEffectManager::setMusicClosed(bool closed) {
    if (closed) audio()->pauseBackgroundMusic();
    else audio()->resumeBackgroundMusic();
    musicClosed = closed;
}

void SoundEffectManager::stopBackgroundMusic() {
    // Forgetting the name lets playBackGroundMusic start the same track again.
    currentMusic.clear();
    audio()->stopBackgroundMusic();
}

void SoundEffectManager::playBackGroundMusic(const std::string& name) {
    // Asking for the current track again does not restart it from the beginning.
    if (name == currentMusic) return;
    currentMusic = name;
    if (!musicClosed) {
        audio()->setBackgroundMusicVolume(kMusicVolume);
        audio()->playBackgroundMusic(name, true);
    } else {
        // Starts the track and pauses it at once, so that opening the switch later has the right
        // music to resume.
        audio()->playBackgroundMusic(name, true);
        audio()->pauseBackgroundMusic();
    }
}

}  // namespace KITE_GAME_LIB
