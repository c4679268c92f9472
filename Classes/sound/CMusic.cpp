/*
 * Turns requests by file name into audio engine calls, after checking the player's switch for
 * music and the closed flags. Guarded effects are marked in a list by pushEffect and stay silent
 * until resetPlayVec clears the marks, so that must run every frame.
 */
#include "sound/CMusic.h"

#include <cstring>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "models/SoundEffectManager.h"
#include "sound/SoundSwitches.h"

using KITE_GAME_LIB::SoundEffectManager;

CMusic* CMusic::getTarget() {
    static CMusic* target = new CMusic();
    return target;
}

std::string CMusic::toOgg(const std::string& name) {
    std::string out = name;
    size_t at = out.find(".mp3");
    if (at != std::string::npos) out.replace(at, 4, ".ogg");
    return out;
}

void CMusic::PlayMusic(const char* name, bool loop) {
    const char* use = lastMusic;
    // Null or a name of up to three characters replays the last tune. The name is kept even when
    // music is switched off, so a later call can still use it.
    if (name && std::strlen(name) > 3) {
        std::strncpy(lastMusic, name, sizeof(lastMusic) - 1);
        // strncpy writes no terminator when the name fills the space.
        lastMusic[sizeof(lastMusic) - 1] = '\0';
        use = lastMusic;
    }
    // The player's stored switch wins over everything: not even a stop.
    if (KITE_GAME_LIB::isMusicSwitchedOff()) return;

    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic();
    eng::log("play music :%s", use);
    // A looping tune is not started while the music is held paused; a
    // one-shot jingle still plays.
    if (SoundEffectManager::getInstance()->musicClosed && loop) return;
    audio->playBackgroundMusic(toOgg(use), loop);
}

void CMusic::PlayEffect(const char* name, bool once) {
    if (SoundEffectManager::getInstance()->soundClosed) return;
    std::string file = toOgg(name ? name : "");
    if (file.empty()) return;
    // Calls without `once` neither look at the marks nor set them.
    if (once && !pushEffect(file)) return;
    eng::AudioEngine::getInstance()->playEffect(file, false);
}

bool CMusic::pushEffect(const std::string& name) {
    for (auto& e : effects) {
        if (e.name == name) {
            if (e.played) return false;
            e.played = true;
            return true;
        }
    }
    // Entered as already played, because the caller plays it right after.
    effects.push_back({name, true});
    return true;
}

void CMusic::resetPlayVec() {
    for (auto& e : effects) e.played = false;
}
