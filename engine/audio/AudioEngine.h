// The audio engine: short sound effects by file name (each play returns an
// id) and one background-music channel. Files are found through FileUtils.
// A missing or undecodable file plays nothing and is logged once by name.
//
// The device behind it is an AudioBackend: SDL2_mixer when an audio device
// opens, otherwise (or when TILEGAME_AUDIO=silent) the silent recorder.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class SilentAudioBackend;

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Shuts the device down and deletes the instance; the next getInstance()
    // starts afresh.
    static void end();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }
    // Replaces the device by a fresh silent recorder and returns it.
    SilentAudioBackend* useSilentBackend();

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // 0 when nothing plays.
    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume) { effectsVolume_ = clamp01(volume); }
    float getEffectsVolume() const { return effectsVolume_; }

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

private:
    AudioEngine();
    static float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
    bool ensureEffect(const std::string& file);
    // An Ogg file that fails its structural check (reported once).
    bool damaged(const std::string& file, const std::vector<uint8_t>& bytes);
    void reportMissing(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    std::set<std::string> reported_;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

}  // namespace eng
