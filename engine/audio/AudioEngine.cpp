/*
 * Routes sound requests to one backend, either a real device or a silent recorder. Effects are
 * loaded into the backend on first use and found there afterwards, while music bytes are read from
 * the file on each play. Ogg data is checked before it reaches the backend, and a set of reported
 * names limits warnings to one per file. The constructor and setBackend() both make sure a backend
 * is present, so the other methods call it without a check.
 */
#include "engine/audio/AudioEngine.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/OggCheck.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
AudioEngine* g_instance = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance = new AudioEngine();
    return g_instance;
}

void AudioEngine::end() {
    if (!g_instance) return;
    // The backend is shut down before it is deleted. A later getInstance() builds a new engine and
    // chooses the backend again.
    if (g_instance->backend_) g_instance->backend_->shutdown();
    delete g_instance;
    g_instance = nullptr;
}

AudioEngine::AudioEngine() {
    const char* wanted = std::getenv("TILEGAME_AUDIO");
    // Only the exact value "silent" skips the device; if opening it gives no backend, the next
    // line uses the silent one.
    if (!(wanted && std::strcmp(wanted, "silent") == 0)) backend_ = SdlMixerBackend::open();
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    log("audio: using the %s backend", backend_->name());
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) backend_->shutdown();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // A new backend does not know the volume set earlier, so it is passed on here.
    backend_->setMusicVolume(musicVolume_);
    reported_.clear();
}

SilentAudioBackend* AudioEngine::useSilentBackend() {
    auto silent = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* raw = silent.get();
    setBackend(std::move(silent));
    // Drops what setBackend() caused to be recorded, so the caller starts with an empty list. The
    // returned pointer is valid until the backend is replaced or the engine ends.
    raw->clearRequests();
    return raw;
}

void AudioEngine::reportMissing(const std::string& file) {
    // insert() reports true only for a name not yet in the set, so a repeat logs nothing.
    if (reported_.insert(file).second)
        logLevel(LogLevel::Warn, "audio: sound %s is missing or unreadable; it stays silent", file.c_str());
}

// Ogg files are checked whole before any backend sees them: a damaged one
// is reported once and stays silent, on a real device and headless alike.
bool AudioEngine::damaged(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Empty data counts as missing, not damaged, and is left to the caller. The ending is compared
    // with case, so "A.OGG" is not checked here.
    if (bytes.empty() || file.size() < 4 || file.compare(file.size() - 4, 4, ".ogg") != 0) return false;
    std::string why;
    if (checkOggStream(bytes, why)) return false;
    if (reported_.insert(file).second)
        logLevel(LogLevel::Warn, "audio: sound %s is damaged (%s); it stays silent", file.c_str(), why.c_str());
    return true;
}

bool AudioEngine::ensureEffect(const std::string& file) {
    if (backend_->hasEffect(file)) return true;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    // Returns before reportMissing(), as damaged() has already dealt with the warning.
    if (damaged(file, bytes)) return false;
    if (!bytes.empty() && backend_->loadEffect(file, bytes)) return true;
    reportMissing(file);
    return false;
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (!file.empty()) ensureEffect(file);
}

void AudioEngine::unloadEffect(const std::string& file) { backend_->unloadEffect(file); }

int AudioEngine::playEffect(const std::string& file, bool loop) {
    if (file.empty()) return 0;
    ensureEffect(file);
    // The backend is asked even for a missing file: a real device plays
    // nothing for it, the silent recorder still notes what was asked.
    return backend_->playEffect(file, loop, effectsVolume_);
}

void AudioEngine::stopEffect(int id) { backend_->stopEffect(id); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) return;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) reportMissing(file);
    if (damaged(file, bytes)) {
        // The track that was playing is stopped, so it does not carry on in place of the one asked
        // for.
        backend_->stopMusic();
        return;
    }
    // A missing file gets this far with empty bytes, so the backend still receives the request; it
    // was reported above and is not reported again.
    if (!backend_->playMusic(file, bytes, loop) && !bytes.empty()) reportMissing(file);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The limited value is kept so that setBackend() can apply it to a later backend.
    musicVolume_ = clamp01(volume);
    backend_->setMusicVolume(musicVolume_);
}

}  // namespace eng
