// A device that plays nothing and remembers what it was asked, so headless
// runs stay quiet and tests can check which sounds a piece of game code asked
// for (the newest few thousand requests). Music state (playing, paused,
// volume) is tracked like a real channel.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

struct AudioRequest {
    enum Kind {
        PlayEffect,
        StopEffect,
        PauseEffects,
        ResumeEffects,
        StopEffects,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume
    };
    Kind kind;
    std::string name;  // file of PlayEffect / PlayMusic
    bool loop = false;
    float value = 0.f;  // volume of MusicVolume
};

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) override;
    bool hasEffect(const std::string& key) const override { return loaded_.count(key) != 0; }
    void unloadEffect(const std::string& key) override { loaded_.erase(key); }
    int playEffect(const std::string& key, bool loop, float volume) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    bool playMusic(const std::string& key, const std::vector<uint8_t>& bytes, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicOn_ && !musicPaused_; }
    void setMusicVolume(float volume) override;
    void shutdown() override {
        loaded_.clear();
        musicOn_ = false;
    }

    // The newest requests, at most kKeptRequests of them.
    static constexpr size_t kKeptRequests = 4096;
    const std::vector<AudioRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Files of the PlayEffect requests, in order.
    std::vector<std::string> playedEffects() const;
    std::string currentMusic() const { return musicOn_ ? music_ : std::string(); }
    bool musicPaused() const { return musicPaused_; }
    float musicVolume() const { return volume_; }

private:
    void record(AudioRequest request);

    std::vector<AudioRequest> requests_;
    std::set<std::string> loaded_;
    int nextId_ = 1;
    std::string music_;
    bool musicOn_ = false;
    bool musicPaused_ = false;
    float volume_ = 1.f;
};

}  // namespace eng
