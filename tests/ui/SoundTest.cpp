/*
 * Follows sound requests from the caller to the recording audio device and checks which ones get
 * through the mute flags, the stored switches and the once-per-frame guard. CMusic and
 * SoundEffectManager are shared instances that outlive a test, so the fixture sets their flags,
 * effect table and guard before each of its tests. The timeline test stands apart: it uses no
 * audio and collects sound numbers through a player function of its own.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "app/AppDelegate.h"
#include "effects/SoundTimeline.h"
#include "engine/audio/AudioEngine.h"
#include "engine/skeleton/SkeletonData.h"
#include "models/SoundEffectManager.h"
#include "sound/CMusic.h"
#include "sound/SoundSwitches.h"
#include "ui/UILayer.h"

using namespace KITE_GAME_LIB;

class SoundTest : public uitest::UiTest {
protected:
    void setUpTest() override {
        uitest::UiTest::setUpTest();
        // Tag 18 answers with musicOff and tag 19 with soundOff, so a test flips a stored switch
        // by assigning the field. The lambda captures this, so tearDownTest must remove it before
        // the fixture is gone.
        setSoundSwitchReader([this](int tag) { return tag == 18 ? musicOff : tag == 19 ? soundOff : 0; });
        sem = SoundEffectManager::getInstance();
        // The count is kept apart from the list, so both are set together. Valid numbers are then
        // 0 and 1.
        sem->effectNames = {"sounds/a.ogg", "sounds/b.ogg"};
        sem->effectCount = 2;
        sem->musicClosed = false;
        sem->soundClosed = false;
        sem->currentMusic.clear();
        // Without this, a name played by an earlier test could still be held by the guard and be
        // dropped here.
        CMusic::getTarget()->resetPlayVec();
    }
    void tearDownTest() override {
        setSoundSwitchReader(nullptr);
        uitest::UiTest::tearDownTest();
    }
    int musicOff = 0, soundOff = 0;
    SoundEffectManager* sem = nullptr;
};

TEST_F(SoundTest, EffectAskedManyTimesInOneFramePlaysOnce) {
    CMusic* m = CMusic::getTarget();
    for (int i = 0; i < 3; ++i) m->PlayEffect("music/click.mp3", true);
    // The recorder sees the .ogg name although .mp3 was asked for, as PlayEffect converts it on
    // the way.
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"music/click.ogg"});
    m->resetPlayVec();
    m->PlayEffect("music/click.mp3", true);
    m->PlayEffect("music/click.mp3", false);
    m->PlayEffect("music/click.mp3", false);
    // One play from the first round, one after the reset, and two more because false as second
    // argument bypasses the guard: 4.
    EXPECT_EQ(audio->playedEffects().size(), 4u);
    sem->soundClosed = true;
    m->PlayEffect("music/other.mp3", false);
    EXPECT_EQ(audio->playedEffects().size(), 4u);
}

TEST_F(SoundTest, OnlyTheFirstMp3IsReplaced) {
    EXPECT_EQ(CMusic::toOgg("a.mp3.mp3"), "a.ogg.mp3");
    EXPECT_EQ(CMusic::toOgg("sounds/x.wav"), "sounds/x.wav");
}

TEST_F(SoundTest, MusicSwitchesAndTheRememberedTune) {
    CMusic* m = CMusic::getTarget();
    m->PlayMusic("music/game_map_music.mp3", true);
    EXPECT_EQ(audio->currentMusic(), "music/game_map_music.ogg");
    m->PlayMusic("", true);  // a short name replays the last tune
    m->PlayMusic("abc", true);
    // The tune is remembered under the name the caller gave, before the change to .ogg, and
    // neither the empty name nor "abc" overwrites it.
    EXPECT_STREQ(m->lastMusicName(), "music/game_map_music.mp3");
    EXPECT_EQ(audio->currentMusic(), "music/game_map_music.ogg");

    sem->musicClosed = true;
    m->PlayMusic("music/game_music.mp3", true);
    EXPECT_FALSE(audio->isMusicPlaying()) << "held paused: the old tune stopped, the loop not started";
    m->PlayMusic("music/youwin.mp3", false);
    EXPECT_EQ(audio->currentMusic(), "music/youwin.ogg") << "a one-shot jingle still plays";

    // The stored switch acts earlier than the manager's musicClosed flag: with the flag alone the
    // old tune was still stopped and a jingle could play, while with the switch no request reaches
    // the device.
    musicOff = 1;
    audio->clearRequests();
    m->PlayMusic("music/game_music.mp3", true);
    EXPECT_TRUE(audio->requests().empty()) << "switched off: not even a stop";
}

TEST_F(SoundTest, NumberedEffectsRespectTheTableAndTheSwitch) {
    EXPECT_GT(sem->playSoundEffect(1, false), 0);
    EXPECT_EQ(sem->playSoundEffect(-1, false), -1);
    // With two effects in the table, 2 is the first number past the end. It is refused with -1
    // like a negative one, and neither reaches the recorder.
    EXPECT_EQ(sem->playSoundEffect(2, false), -1);
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"sounds/b.ogg"});
    sem->pauseAllSoundEffects();
    EXPECT_TRUE(sem->soundClosed);
    audio->clearRequests();
    sem->pauseAllSoundEffects();
    EXPECT_TRUE(audio->requests().empty()) << "already off: nothing changes";
    // A valid number asked for while sound is off returns 0, which callers can tell from the -1 of
    // a bad number and from the positive id of a playing effect.
    EXPECT_EQ(sem->playSoundEffect(0, false), 0);
    sem->resumeAllSoundEffects();
    EXPECT_FALSE(sem->soundClosed);
}

TEST_F(SoundTest, BackgroundMusicOfTheManager) {
    sem->playBackGroundMusic("music/a.ogg");
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.4f);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->clearRequests();
    sem->playBackGroundMusic("music/a.ogg");
    // Asking for the tune that is already playing sends nothing, so it does not start over.
    EXPECT_TRUE(audio->requests().empty());
    sem->setMusicClosed(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    sem->playBackGroundMusic("music/b.ogg");
    // The new tune is loaded even while music is closed, so the resume below has something to
    // continue. That resume also clears musicClosed.
    EXPECT_EQ(audio->currentMusic(), "music/b.ogg");
    EXPECT_FALSE(audio->isMusicPlaying()) << "started and paused at once";
    sem->resumeBackgroundMusic();
    EXPECT_FALSE(sem->musicClosed);
    EXPECT_TRUE(audio->isMusicPlaying());
    sem->stopBackgroundMusic();
    EXPECT_TRUE(sem->currentMusic.empty());
}

// Frames at 0.2 s and 0.8 s of a looping one-second animation.
TEST(SoundTimeline, PlaysTheLatestFramePassedAndHandlesLoops) {
    std::vector<int> heard;
    // The player is shared by all timelines and this one refers to the local vector, so it is
    // removed again at the end of the test.
    SoundTimeline::setPlayer([&](int s) { heard.push_back(s); });
    SoundTimeline tl(2);
    tl.setFrame(0, 0.2f, 10);
    tl.setFrame(1, 0.8f, 11);
    eng::SkeletonPose pose;
    // Times of the previous and the current apply. When now is smaller than last, the animation
    // has wrapped.
    const struct {
        float last, now;
        std::vector<int> want;
    } cases[] = {
        {0.1f, 0.3f, {10}},  {0.9f, 0.1f, {}},  // looped back before the first frame; 0.8 already passed
        {0.7f, 0.25f, {10}},                    // looped back: only the first frame, not 0.8
        {0.1f, 0.9f, {11}},                     // both passed in one advance: the latest only
        {0.3f, 0.5f, {}},
    };
    for (const auto& c : cases) {
        heard.clear();
        tl.apply(pose, c.last, c.now);
        EXPECT_EQ(heard, c.want) << c.last << " -> " << c.now;
    }
    SoundTimeline::setPlayer(nullptr);
}

// Outside a level too, the guard holds per frame: the root layer resets it at
// the start of every frame.
TEST_F(SoundTest, RootLayerResetsTheGuardEveryFrame) {
    scene->addChild(UILayer::create(), 1, UILayer::kTag);
    CMusic* m = CMusic::getTarget();
    m->PlayEffect("music/pop.mp3", true);
    m->PlayEffect("music/pop.mp3", true);
    // Nothing here calls resetPlayVec directly. Of the three requests the second is dropped, and
    // the third plays because this frame cleared the guard.
    frames(1);
    m->PlayEffect("music/pop.mp3", true);
    EXPECT_EQ(audio->playedEffects().size(), 2u);
}

TEST_F(SoundTest, MusicSwitchedOffStaysOffAcrossBackgroundAndForeground) {
    CMusic::getTarget()->PlayMusic("music/game_map_music.mp3", true);
    ASSERT_FALSE(audio->currentMusic().empty());
    // The player switches the music off: the switch is stored and the tune paused.
    musicOff = 1;
    // musicClosed stays false here, so the stored switch is what must keep the foreground step
    // from resuming the tune.
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    AppDelegate app(nullptr);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // The tune is paused rather than stopped, which lets the later foreground continue it without
    // a new PlayMusic.
    EXPECT_TRUE(audio->musicPaused());
    // Switched on again, the tune comes back with the next foreground.
    musicOff = 0;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
}
