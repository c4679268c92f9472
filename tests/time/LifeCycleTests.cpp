// The application's background and foreground hooks, as the Android side
// (and the desktop window) calls them: the frame loop, the time system and
// the music stop and go on together, and the lives are caught up before the
// next frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/AppEntry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "models/SoundEffectManager.h"
#include "player/CUserDataCenter.h"
#include "player/TempStore.h"
#include "time/TimeSystem.h"

namespace {

class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TILEGAME_AUDIO", "silent", 1);
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        double t = 0;
        ASSERT_TRUE(eng::Clock::fromLocalTime(2026, 6, 10, 12, 0, 0, t));
        eng::Clock::getInstance()->setFixed(t);
        eng::Clock::getInstance()->setFollowsFrames(true);
        ASSERT_TRUE(app::rendererInitialised(nullptr, 720, 1280));
        for (int i = 0; i < 3; ++i) eng::Director::getInstance()->stepFrame(1 / 60.f);
    }
    void TearDown() override {
        app::shutdown();
        KITE_GAME_LIB::SoundEffectManager::getInstance()->musicClosed = false;
        eng::Clock::getInstance()->useSystemClock();
    }
    static int get(int tag) { return CUserDataCenter::sharedUserDataCenter()->getIntData(tag); }
    TempStore store;
};

TEST_F(LifeCycle, BackgroundStopsEverythingAndForegroundCatchesUpBeforeTheNextFrame) {
    eng::Director* d = eng::Director::getInstance();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    TimeSystem* ts = TimeSystem::getInstance();
    ASSERT_TRUE(ts->isRunning());
    audio->playBackgroundMusic("music/bonus.ogg", true);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_LIFE, 3);

    app::enterBackground();
    EXPECT_TRUE(d->isPaused());
    EXPECT_FALSE(app::isFrameLoopRunning());
    EXPECT_FALSE(ts->isRunning());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(get(UD_LAST_HOUR) * 100 + get(UD_LAST_MINUTE), 1200);

    eng::Clock::getInstance()->advance(25 * 60);
    app::enterForeground();
    EXPECT_FALSE(d->isPaused());
    EXPECT_TRUE(app::isFrameLoopRunning());
    EXPECT_TRUE(ts->isRunning());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(get(UD_LIFE), 5);  // no frame stepped since
    EXPECT_EQ(ts->livesTimerText(), "Full");

    // Music the player switched off stays off on return.
    KITE_GAME_LIB::SoundEffectManager::getInstance()->musicClosed = true;
    app::enterBackground();
    app::enterForeground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // The application going away saves the clock state.
    eng::Clock::getInstance()->advance(90);
    app::shutdown();
    EXPECT_FALSE(ts->isRunning());
    EXPECT_EQ(get(UD_LAST_HOUR) * 100 + get(UD_LAST_MINUTE), 1226);
}

}  // namespace
