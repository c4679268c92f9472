/*
 * Plays sound effects and one music track through SDL2_mixer, whose functions are called through a
 * table of pointers bound at run time. open() is the way in: it binds the table, starts SDL audio
 * and opens the device, and gives null when one of those steps fails. After that, effects are
 * decoded once per key and played on mixer channels, while music is kept as one loaded track with
 * its own copy of the file bytes. The open_ flag gates the playback calls, and shutdown() clears
 * it after freeing everything.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace eng {
namespace {

// SDL2_mixer, opened when a backend is first asked for (see SharedLibrary):
// with its codecs it is the largest set of libraries the game uses, and runs
// that play no sound never load it.
// clang-format off
#define TILEGAME_MIXER_FUNCTIONS(X) \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_GetChunk) \
    X(Mix_PlayChannel) X(Mix_Volume) X(Mix_HaltChannel) X(Mix_Pause) \
    X(Mix_Resume) X(Mix_LoadMUS_RW) X(Mix_FreeMusic) X(Mix_PlayMusic) \
    X(Mix_HaltMusic) X(Mix_PauseMusic) X(Mix_ResumeMusic) X(Mix_PlayingMusic) \
    X(Mix_PausedMusic) X(Mix_VolumeMusic)
// clang-format on

struct Mixer {
    bool ok = false;
    std::string why;
// Each pointer takes its type from the SDL_mixer header, so a name added to the list above is
// declared here and bound in mixer() with the right signature.
#define TILEGAME_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    TILEGAME_MIXER_FUNCTIONS(TILEGAME_MIXER_POINTER)
#undef TILEGAME_MIXER_POINTER
};

const Mixer& mixer() {
    static const Mixer loaded = [] {
        // Static so that the library stays loaded as long as the pointers taken from it are in
        // use.
        static SharedLibrary library({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
        Mixer m;
        m.ok = library.isOpen();
// The && stops binding at the first name that fails; the pointers after it stay null, so callers
// must test ok first.
#define TILEGAME_MIXER_BIND(name) m.ok = m.ok && library.bind(m.name, #name);
        TILEGAME_MIXER_FUNCTIONS(TILEGAME_MIXER_BIND)
#undef TILEGAME_MIXER_BIND
        if (!m.ok) m.why = library.error();
        return m;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    const Mixer& mix = mixer();
    if (!mix.ok) {
        log("audio: SDL2_mixer is not available (%s); sounds stay silent", mix.why.c_str());
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sounds stay silent", SDL_GetError());
        return nullptr;
    }
    mixer().Mix_Init(MIX_INIT_OGG);
    if (mixer().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (%s); sounds stay silent", SDL_GetError());
        // Balances the SDL_InitSubSystem above, which SDL counts per subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer().Mix_AllocateChannels(16);
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->open_ = true;
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() { shutdown(); }

bool SdlMixerBackend::loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (!open_ || bytes.empty()) return false;
    // A key already loaded keeps its old chunk and the new bytes are ignored; unload it first to
    // replace the sound.
    if (chunks_.count(key)) return true;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? mixer().Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes fully, then frees rw
    if (!chunk) {
        logLevel(LogLevel::Warn, "audio: cannot decode effect %s (%s)", key.c_str(), SDL_GetError());
        return false;
    }
    chunks_[key] = chunk;
    return true;
}

void SdlMixerBackend::unloadEffect(const std::string& key) {
    auto it = chunks_.find(key);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still mixes it.
    for (int ch = 0; ch < mixer().Mix_AllocateChannels(-1); ++ch)
        if (mixer().Mix_GetChunk(ch) == it->second) mixer().Mix_HaltChannel(ch);
    mixer().Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

int SdlMixerBackend::playEffect(const std::string& key, bool loop, float volume) {
    auto it = chunks_.find(key);
    if (!open_ || it == chunks_.end()) return 0;
    int channel = mixer().Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: this one is dropped
    // A channel keeps its volume from one sound to the next, so it is set on every play; 0.5
    // becomes 64 of 128.
    mixer().Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    // Shifted by one so that 0 can mean failure: channel 0 gives id 1.
    return channel + 1;
}

void SdlMixerBackend::stopEffect(int id) {
    // Id 0 must be refused, since it would become channel -1, which halts all of them.
    if (open_ && id > 0) mixer().Mix_HaltChannel(id - 1);
}
void SdlMixerBackend::pauseAllEffects() {
    if (open_) mixer().Mix_Pause(-1);
}
void SdlMixerBackend::resumeAllEffects() {
    if (open_) mixer().Mix_Resume(-1);
}
void SdlMixerBackend::stopAllEffects() {
    if (open_) mixer().Mix_HaltChannel(-1);
}

void SdlMixerBackend::freeMusic() {
    if (music_) {
        mixer().Mix_HaltMusic();
        mixer().Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicBytes_.clear();
    musicKey_.clear();
}

bool SdlMixerBackend::playMusic(const std::string& key, const std::vector<uint8_t>& bytes, bool loop) {
    if (!open_) return false;
    // The same key restarts the loaded track without decoding it again.
    if (key != musicKey_ || !music_) {
        freeMusic();
        if (bytes.empty()) return false;
        // Music is read from memory while it plays, so the bytes must outlive this call and are
        // cleared only after the track is freed.
        musicBytes_ = bytes;
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = rw ? mixer().Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) {
            logLevel(LogLevel::Warn, "audio: cannot decode music %s (%s)", key.c_str(), SDL_GetError());
            musicBytes_.clear();
            return false;
        }
        musicKey_ = key;
    }
    // Here the count is of plays, so 1 is once, whereas Mix_PlayChannel counts repeats and takes
    // 0.
    return mixer().Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void SdlMixerBackend::stopMusic() {
    if (open_) mixer().Mix_HaltMusic();
}
void SdlMixerBackend::pauseMusic() {
    if (open_) mixer().Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    if (open_) mixer().Mix_ResumeMusic();
}
bool SdlMixerBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays true for paused music, hence the second test.
    return open_ && mixer().Mix_PlayingMusic() && !mixer().Mix_PausedMusic();
}
void SdlMixerBackend::setMusicVolume(float volume) {
    if (open_) mixer().Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
}

void SdlMixerBackend::shutdown() {
    // Makes a second call harmless, as when the destructor follows an explicit shutdown.
    if (!open_) return;
    mixer().Mix_HaltChannel(-1);
    for (auto& kv : chunks_) mixer().Mix_FreeChunk(kv.second);
    chunks_.clear();
    freeMusic();
    mixer().Mix_CloseAudio();
    mixer().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace eng
