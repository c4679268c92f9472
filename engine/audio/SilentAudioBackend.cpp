/*
 * Appends each playback request to one list in call order, and beside it keeps the loaded keys and
 * a small music state that the queries answer from. Requests are recorded whether or not they
 * change anything, so the list shows what was asked and the state shows what would be heard.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace eng {

bool SilentAudioBackend::loadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    // Just the key is kept; the bytes are not decoded, so data a real decoder would refuse still
    // counts as loaded.
    loaded_.insert(key);
    return true;
}

int SilentAudioBackend::playEffect(const std::string& key, bool loop, float) {
    requests_.push_back({AudioRequest::PlayEffect, key, loop, 0.f});
    // Ids start at 1, as 0 means that nothing plays.
    return nextId_++;
}

void SilentAudioBackend::stopEffect(int id) {
    requests_.push_back({AudioRequest::StopEffect, std::to_string(id), false, 0.f});
}
void SilentAudioBackend::pauseAllEffects() { requests_.push_back({AudioRequest::PauseEffects, {}, false, 0.f}); }
void SilentAudioBackend::resumeAllEffects() { requests_.push_back({AudioRequest::ResumeEffects, {}, false, 0.f}); }
void SilentAudioBackend::stopAllEffects() { requests_.push_back({AudioRequest::StopEffects, {}, false, 0.f}); }

bool SilentAudioBackend::playMusic(const std::string& key, const std::vector<uint8_t>&, bool loop) {
    requests_.push_back({AudioRequest::PlayMusic, key, loop, 0.f});
    music_ = key;
    musicOn_ = true;
    musicPaused_ = false;
    return true;
}

void SilentAudioBackend::stopMusic() {
    requests_.push_back({AudioRequest::StopMusic, {}, false, 0.f});
    musicOn_ = false;
    musicPaused_ = false;
}

void SilentAudioBackend::pauseMusic() {
    requests_.push_back({AudioRequest::PauseMusic, {}, false, 0.f});
    // A pause with no music on is recorded but leaves the state alone.
    if (musicOn_) musicPaused_ = true;
}

void SilentAudioBackend::resumeMusic() {
    requests_.push_back({AudioRequest::ResumeMusic, {}, false, 0.f});
    musicPaused_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    requests_.push_back({AudioRequest::MusicVolume, {}, false, volume});
    volume_ = volume;
}

std::vector<std::string> SilentAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& r : requests_)
        if (r.kind == AudioRequest::PlayEffect) out.push_back(r.name);
    return out;
}

}  // namespace eng
