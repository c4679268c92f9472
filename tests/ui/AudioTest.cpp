/*
 * Tests sound playback at two levels: the shared AudioEngine on a silent recorder, and the
 * recorder and the SDL2_mixer backend created directly. Tests that use the shared engine install
 * the silent backend first, so they need no audio device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"

namespace {

// A short mono 16-bit PCM WAV tone, small enough to build in the test.
std::vector<uint8_t> toneWav(int samples) {
    // WAV numbers are little-endian, so both helpers write the low byte first.
    std::vector<uint8_t> w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining headers plus 2
    // per sample, or 4446 for 2205 samples.
    u32(36 + samples * 2);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // PCM format, one channel, 22050 samples a second, 44100 bytes a second (22050 × 2), 2 bytes
    // per sample frame, 16 bits per sample.
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
    return w;
}

}  // namespace

TEST(AudioEngine, SilentBackendRecordsEffectsAndTracksMusic) {
    auto* audio = eng::AudioEngine::getInstance();
    eng::SilentAudioBackend* rec = audio->useSilentBackend();
    EXPECT_GT(audio->playEffect("sounds/a.ogg"), 0);
    audio->playBackgroundMusic("music/m.ogg", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    audio->setBackgroundMusicVolume(0.4f);
    EXPECT_EQ(rec->playedEffects(), std::vector<std::string>{"sounds/a.ogg"});
    EXPECT_EQ(rec->currentMusic(), "music/m.ogg");
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.4f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST(AudioEngine, SilentBackendKeepsOnlyTheNewestRequests) {
    eng::SilentAudioBackend rec;
    const size_t played = 5 * eng::SilentAudioBackend::kKeptRequests + 7;
    for (size_t i = 0; i < played; ++i) rec.playEffect("sounds/" + std::to_string(i) + ".ogg", false, 1.f);
    rec.stopAllEffects();
    const auto& kept = rec.requests();
    ASSERT_LE(kept.size(), eng::SilentAudioBackend::kKeptRequests);
    // The recorder may drop old requests in batches, so any count from half the limit up to the
    // limit is accepted.
    ASSERT_GE(kept.size(), eng::SilentAudioBackend::kKeptRequests / 2);
    EXPECT_EQ(kept.back().kind, eng::AudioRequest::StopEffects);
    // The kept ones are the newest, in order, none missing.
    for (size_t i = 0; i + 1 < kept.size(); ++i)
        EXPECT_EQ(kept[i].name, "sounds/" + std::to_string(played - (kept.size() - 1) + i) + ".ogg") << i;
}

TEST(AudioEngine, MissingSoundIsLoggedOnceByName) {
    auto* audio = eng::AudioEngine::getInstance();
    audio->useSilentBackend();
    testsupport::LogCapture log(eng::LogLevel::Debug);
    audio->playEffect("sounds/none.ogg");
    audio->playEffect("sounds/none.ogg");
    EXPECT_EQ(log.count("sounds/none.ogg"), 1);
}

// The real device path: SDL2_mixer on SDL's dummy audio driver.
TEST(AudioEngine, SdlMixerBackendDecodesAndPlaysRealSound) {
    // Must come before open(). The final 0 leaves a driver already set in the environment in
    // place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = eng::SdlMixerBackend::open();
    ASSERT_NE(backend, nullptr);
    const auto wav = toneWav(2205);
    ASSERT_TRUE(backend->loadEffect("tone", wav));
    // Sixty-four equal bytes are no sound format, so loading fails and playing that name later
    // returns 0.
    EXPECT_FALSE(backend->loadEffect("junk", std::vector<uint8_t>(64, 7)));
    EXPECT_GT(backend->playEffect("tone", false, 1.f), 0);
    EXPECT_EQ(backend->playEffect("junk", false, 1.f), 0);
    // The pack's sounds are Ogg Vorbis.
    const auto ogg =
        eng::FileUtils::getInstance()->getDataFromFile(std::string(TILEGAME_TEST_ASSETS) + "/sounds/click.ogg");
    // The path is spelled out in full because no fixture sets up a search path here.
    ASSERT_FALSE(ogg.empty());
    EXPECT_TRUE(backend->loadEffect("click", ogg));
    EXPECT_GT(backend->playEffect("click", false, 1.f), 0);
    // The tune lasts a tenth of a second (2205 of 22050 samples), so it is looped to be still
    // playing at the checks below.
    ASSERT_TRUE(backend->playMusic("tune", wav, true));
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->shutdown();
}
