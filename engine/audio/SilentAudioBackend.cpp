/*
 * Turns each playback call into an AudioRequest appended to one bounded log, and keeps just enough
 * state beside it to answer queries. Loading an effect leaves no log entry; playing one does,
 * whether or not its key was loaded. The music calls log first and then update the flags, so a
 * request that changes nothing still shows up.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <utility>

namespace eng {

void SilentAudioBackend::record(AudioRequest request) {
    // A headless run can go on for hours: drop the oldest quarter at once, so
    // the log stays bounded and the move is paid once per thousand requests.
    if (requests_.size() >= kKeptRequests)
        requests_.erase(requests_.begin(), requests_.begin() + kKeptRequests / 4);
    // From 4096 entries, 1024 go and this push makes 3073.
    requests_.push_back(std::move(request));
}

bool SilentAudioBackend::loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    loaded_.insert(key);
    return true;
}

int SilentAudioBackend::playEffect(const std::string& key, bool loop, float) {
    // The volume is not logged: value stays 0 here. Ids count up from 1.
    record({AudioRequest::PlayEffect, key, loop, 0.f});
    return nextId_++;
}

void SilentAudioBackend::stopEffect(int id) {
    record({AudioRequest::StopEffect, std::to_string(id), false, 0.f});
}
void SilentAudioBackend::pauseAllEffects() { record({AudioRequest::PauseEffects, {}, false, 0.f}); }
void SilentAudioBackend::resumeAllEffects() { record({AudioRequest::ResumeEffects, {}, false, 0.f}); }
void SilentAudioBackend::stopAllEffects() { record({AudioRequest::StopEffects, {}, false, 0.f}); }

bool SilentAudioBackend::playMusic(const std::string& key, const std::vector<uint8_t>&, bool loop) {
    record({AudioRequest::PlayMusic, key, loop, 0.f});
    music_ = key;
    musicOn_ = true;
    musicPaused_ = false;
    return true;
}

void SilentAudioBackend::stopMusic() {
    record({AudioRequest::StopMusic, {}, false, 0.f});
    musicOn_ = false;
    musicPaused_ = false;
}

void SilentAudioBackend::pauseMusic() {
    record({AudioRequest::PauseMusic, {}, false, 0.f});
    // Without the check, musicPaused() would report true with no music on.
    if (musicOn_) musicPaused_ = true;
}

void SilentAudioBackend::resumeMusic() {
    record({AudioRequest::ResumeMusic, {}, false, 0.f});
    musicPaused_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record({AudioRequest::MusicVolume, {}, false, volume});
    volume_ = volume;
}

// Entries dropped by record() or clearRequests() are missing; a sound played twice appears twice.
std::vector<std::string> SilentAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& r : requests_)
        if (r.kind == AudioRequest::PlayEffect) out.push_back(r.name);
    return out;
}

}  // namespace eng
