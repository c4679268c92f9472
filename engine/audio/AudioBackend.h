// What the audio engine needs from a sound device. Two implementations:
// SdlMixerBackend (real playback through SDL2_mixer) and SilentAudioBackend
// (plays nothing, records every request; used headless and by tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // Decoded and kept under `key`; false when the bytes are not a sound.
    virtual bool loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) = 0;
    virtual bool hasEffect(const std::string& key) const = 0;
    virtual void unloadEffect(const std::string& key) = 0;
    // Returns a positive effect id, or 0 when nothing could be played.
    virtual int playEffect(const std::string& key, bool loop, float volume) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    virtual bool playMusic(const std::string& key, const std::vector<uint8_t>& bytes, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Playing and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    virtual void shutdown() = 0;
};

}  // namespace eng
