// The platform bridge on the desktop: the requests a level makes, in order,
// and rewarded videos through the waiting page with the simulated activity
// answering late, never, or twice.
#include "LevelHarness.h"
#include "bridge/DesktopBridge.h"
#include "bridge/RewardCallback.h"
#include "bridge/SmsHelper.h"
#include "pages/results/FuhuoPage.h"
#include "ui/LoadingPage.h"

using namespace playtest;
using namespace KITE_GAME_LIB;

namespace {

using Lines = std::vector<std::string>;

// Plays a level until its moves run out, asks for a rewarded video, and checks both what the
// player receives and which request lines were logged. The fixture sets up the simulated activity
// before the level starts, clears the tutorial flag and empties the request log, so a test sees
// just its own lines. Time is counted in frames, 60 to the second, which puts the answer and the
// time-out at known frames. The desktop settings are shared, so the fixture restores them when it
// is destroyed.
struct BridgeLevel {
    LevelHarness h;
    explicit BridgeLevel(int level, bool answer, float after = 1.0f) {
        bridge::resetDesktopSettings();
        bridge::desktopSettings().answerVideos = answer;
        bridge::desktopSettings().answerSeconds = after;
        h.withPage = true;
        h.start(level, 3, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0); });
        EXPECT_TRUE(h.ready());
        h.frames(5);
        SmsHelper::takeNewRequests();
    }
    ~BridgeLevel() { bridge::resetDesktopSettings(); }

    // Plays the last move and waits for the revive offer's opening to end.
    FuhuoPage* outOfMoves() {
        // With one move left, the swap below uses up the level's moves. The result is null when
        // there is no swap to play, when the board does not settle, or when the offer is not on
        // top after 200 frames, so callers assert before using it.
        PlayServices::saveNum(NUM_MOVES, 1);
        std::vector<Move> c, i;
        h.classifySwaps(c, i);
        if (c.empty()) return nullptr;
        h.swap(c.front());
        h.frames(2);
        if (!h.settle()) return nullptr;
        for (int k = 0; k < 200 && !h.top<FuhuoPage>(); ++k) h.frames(1);
        h.frames(30);
        return h.top<FuhuoPage>();
    }
    void press(UIPage* page, int block) {
        h.touchDown(h.blockCentreOf(page, block));
        h.touchUp(h.blockCentreOf(page, block));
    }
};

}  // namespace

TEST(Bridge, ReviveByVideoWaitsOnTheWaitingPageAndPaysOnceWhenTheActivityAnswers) {
    BridgeLevel b(13, /*answer=*/true, 1.0f);
    FuhuoPage* revive = b.outOfMoves();
    ASSERT_NE(revive, nullptr);
    // Taking the lines also empties the log, so the check after the press sees only what the press
    // caused.
    EXPECT_EQ(SmsHelper::takeNewRequests(), (Lines{"track level false 13"}));

    b.press(revive, 6);
    LoadingPage* wait = LoadingPage::getCurrent();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getKind(), 1);
    EXPECT_EQ(wait->getLocalZOrder(), LoadingPage::kZOrder);
    EXPECT_EQ(SmsHelper::takeNewRequests(), (Lines{"track video click --", "getFreeMoney 1"}));
    b.h.frames(1);
    EXPECT_FALSE(wait->isTouchEnabled());
    EXPECT_NE(FuhuoPage::live(), nullptr) << "nothing is paid before the answer";

    b.h.frames(60);  // the answer, 1 s after the request
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(FuhuoPage::live(), nullptr);
    b.h.frames(70);
    EXPECT_EQ(b.h.num(NUM_MOVES), 5);

    // A second answer, and the waiting page's own time-out, pay nothing more.
    bridge::onRewardCallback(true, 1);
    // Seven seconds outlasts the time-out of about six, so a timer still running after the answer
    // would show up as extra moves.
    b.h.frames(60 * 7);
    EXPECT_LE(b.h.num(NUM_MOVES), 5);
    EXPECT_EQ(FuhuoPage::live(), nullptr);
    ASSERT_TRUE(b.h.settle());
}

TEST(Bridge, ReviveVideoNeverAnsweredContinuesTheLevelAboutSixSecondsAfterTheRequest) {
    BridgeLevel b(13, /*answer=*/false);
    FuhuoPage* revive = b.outOfMoves();
    ASSERT_NE(revive, nullptr);
    b.press(revive, 6);
    ASSERT_NE(LoadingPage::getCurrent(), nullptr);
    b.h.frames(60 * 5 + 30);
    EXPECT_NE(FuhuoPage::live(), nullptr) << "still waiting at 5.5 s";
    // The request is now 390 frames, or 6.5 s, old. Together with the check at 5.5 s this brackets
    // the time-out.
    b.h.frames(60);
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(FuhuoPage::live(), nullptr);
    b.h.frames(70);
    EXPECT_EQ(b.h.num(NUM_MOVES), 5);
    // A late answer finds no page.
    EXPECT_FALSE(bridge::desktopAnswerVideo());
}

TEST(Bridge, EnergyVideoFillsTheBottleAndReportsIt) {
    BridgeLevel b(13, /*answer=*/false);
    PlayServices::saveNum(NUM_ENERGY, 0);
    ASSERT_TRUE(SmsHelper::getFreeMoney(2));
    // The refused call must leave no trace: the waiting page keeps kind 2, and the lines compared
    // below hold no "getFreeMoney 5".
    EXPECT_FALSE(SmsHelper::getFreeMoney(5)) << "one wait at a time";
    EXPECT_EQ(LoadingPage::getCurrent()->getKind(), 2);
    ASSERT_TRUE(bridge::desktopAnswerVideo());
    b.h.frames(150);
    EXPECT_EQ(b.h.num(NUM_ENERGY), PlayContext::effectiveEnergyMax());
    const Lines got = SmsHelper::takeNewRequests();
    const Lines want{"track video click --", "getFreeMoney 2", "track dazhao true --"};
    EXPECT_EQ(got, want);
}

TEST(Bridge, EveryRequestIsOneLineAndTheDesktopAnswersWhatTheActivityWould) {
    bridge::resetDesktopSettings();
    bridge::desktopSettings().extraData = "{\"promotion\":{\"v\":2}}";
    // The log outlives a single test, so lines left by earlier ones are dropped first.
    SmsHelper::takeNewRequests();
    SmsHelper::showAds(3);
    SmsHelper::closeBannerAds();
    SmsHelper::exitGame();
    SmsHelper::moreGame();
    SmsHelper::pauseGame();
    SmsHelper::openUrl("https://example.org/a b");
    EXPECT_EQ(SmsHelper::getExtraData(), "{\"promotion\":{\"v\":2}}");
    SmsHelper::showRateDia();
    SmsHelper::showRate();
    SmsHelper::showBadRate();
    SmsHelper::track("level", "true", "3");
    // Null arguments are logged as empty text with their separators kept, so the expected line is
    // "track" followed by three spaces.
    SmsHelper::track(nullptr, nullptr, nullptr);
    EXPECT_TRUE(SmsHelper::hasMoreGame());
    // No root layer: no waiting page, so the video is not asked for.
    EXPECT_FALSE(SmsHelper::getFreeMoney(1));
    const Lines want{"showAds 3",     "closeBannerAds",     "exitGame",
                     "moreGame",      "pauseGame",          "openUrl https://example.org/a b",
                     "getExtraData",  "showRateDia",        "showRate",
                     "showBadRate",   "track level true 3", "track   ",
                     "hasMoreGameBtn"};
    EXPECT_EQ(SmsHelper::takeNewRequests(), want);
    EXPECT_TRUE(SmsHelper::takeNewRequests().empty());
    bridge::resetDesktopSettings();
}

TEST(Bridge, VideoModeOfTheHost) {
    bridge::DesktopSettings s;
    std::string why;
    EXPECT_TRUE(bridge::parseVideoMode("never", s, why));
    EXPECT_FALSE(s.answerVideos);
    // The same settings object is reused after "never", so this parse has to switch answering back
    // on as well as set the delay.
    EXPECT_TRUE(bridge::parseVideoMode("answer=0.5", s, why));
    EXPECT_TRUE(s.answerVideos);
    EXPECT_FLOAT_EQ(s.answerSeconds, 0.5f);
    // 1e9 is a well-formed number and still refused, so the delay has an upper limit as well as a
    // lower one. "2s" shows that the whole text after the equals sign must be a number.
    for (const char* bad : {"", "answer=", "answer=-1", "answer=nan", "answer=1e9", "answer=2s", "always"}) {
        EXPECT_FALSE(bridge::parseVideoMode(bad, s, why)) << bad;
        EXPECT_NE(why.find("--video"), std::string::npos);
    }
}
