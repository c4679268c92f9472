/*
 * Turns effect and music requests into SDL2_mixer calls once open() has set up the device. An
 * effect must be loaded under its key before it can play, while music is loaded by the play call
 * itself and kept for a replay under the same key. Playback calls look at open_ first, so they do
 * nothing after shutdown(), which the destructor also runs.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace eng {

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sounds stay silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (%s); sounds stay silent", Mix_GetError());
        // The audio subsystem is already up at this point, so it is given back before failing.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->open_ = true;
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() { shutdown(); }

bool SdlMixerBackend::loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (!open_ || bytes.empty()) return false;
    // A key already loaded keeps its chunk; overwriting the entry would leak the old one.
    if (chunks_.count(key)) return true;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes fully, then frees rw
    if (!chunk) {
        logLevel(LogLevel::Warn, "audio: cannot decode effect %s (%s)", key.c_str(), Mix_GetError());
        return false;
    }
    chunks_[key] = chunk;
    return true;
}

void SdlMixerBackend::unloadEffect(const std::string& key) {
    auto it = chunks_.find(key);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still mixes it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

int SdlMixerBackend::playEffect(const std::string& key, bool loop, float volume) {
    auto it = chunks_.find(key);
    if (!open_ || it == chunks_.end()) return 0;
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: this one is dropped
    // The volume belongs to the channel and would carry over from its previous sound, so each play
    // sets it; 0.5 becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    // Channel 0 becomes id 1, because 0 tells the caller that nothing plays.
    return channel + 1;
}

void SdlMixerBackend::stopEffect(int id) {
    if (open_ && id > 0) Mix_HaltChannel(id - 1);
}
void SdlMixerBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void SdlMixerBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}
void SdlMixerBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlMixerBackend::freeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    // Cleared only after the music is freed, since the music reads from this buffer.
    musicBytes_.clear();
    musicKey_.clear();
}

bool SdlMixerBackend::playMusic(const std::string& key, const std::vector<uint8_t>& bytes, bool loop) {
    if (!open_) return false;
    if (key != musicKey_ || !music_) {
        // The previous music is gone even if the new bytes turn out empty or undecodable, and the
        // emptied musicKey_ makes a later call load again.
        freeMusic();
        if (bytes.empty()) return false;
        musicBytes_ = bytes;
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) {
            logLevel(LogLevel::Warn, "audio: cannot decode music %s (%s)", key.c_str(), Mix_GetError());
            musicBytes_.clear();
            return false;
        }
        musicKey_ = key;
    }
    // Mix_PlayMusic counts plays, so 1 means once, whereas Mix_PlayChannel counts repeats and
    // takes 0 for that.
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void SdlMixerBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}
void SdlMixerBackend::pauseMusic() {
    if (open_) Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}
bool SdlMixerBackend::isMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }
void SdlMixerBackend::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
}

void SdlMixerBackend::shutdown() {
    if (!open_) return;
    // Channels stop before their chunks are freed, and chunks and music go while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
    chunks_.clear();
    freeMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace eng
