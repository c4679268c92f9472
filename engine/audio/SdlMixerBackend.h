// Real playback through SDL2_mixer: effects are decoded once into chunks and
// mixed on free channels; music streams from bytes kept alive beside it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device; returns null (and logs why) when there is none.
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;

    const char* name() const override { return "sdl2_mixer"; }
    bool loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) override;
    bool hasEffect(const std::string& key) const override { return chunks_.count(key) != 0; }
    void unloadEffect(const std::string& key) override;
    int playEffect(const std::string& key, bool loop, float volume) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    bool playMusic(const std::string& key, const std::vector<uint8_t>& bytes, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void shutdown() override;

private:
    SdlMixerBackend() = default;
    void freeMusic();

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicKey_;
    std::vector<uint8_t> musicBytes_;  // Mix_Music streams from this buffer
};

}  // namespace eng
