// The in-level page on its UI form: button releases on blocks, unlocking by
// level, the tutorial's single button, the moves basket and the pages the
// level opens at its end.
#include "LevelHarness.h"
#include "engine/input/KeypadDispatcher.h"
#include "models/UIData.h"
#include "pages/dialogs/ADsPage.h"
#include "pages/dialogs/PausePage.h"
#include "pages/level/LeaveLevel.h"
#include "pages/results/CompletePage.h"
#include "pages/results/FailedPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/results/WinPage.h"
#include "pages/rewards/BuyItemPage.h"
#include "pages/rewards/IsWatchVideo.h"
#include "tutorial/CTeachLayer.h"
#include "ui/CSceneManager.h"

using namespace playtest;
using namespace KITE_GAME_LIB;

namespace {

// Drives whole levels through the real in-level page and checks what button presses, touches and
// the back key do to the layer, the saved numbers and the pages on top. Tests start here: the page
// is switched on before start(), and the callback clears the tutorial flag unless the test wants
// the tutorial. After that a test writes saved numbers directly, makes a move, waits with settle()
// for the cascade to end, and reads the result. Pages that open later are awaited by running
// frames up to a limit.
void playOnPage(LevelHarness& h, int level, bool tutorialDone = true, unsigned seed = 3) {
    h.withPage = true;
    h.start(level, seed, [&] {
        if (tutorialDone) PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0);
    });
    ASSERT_NE(h.layer(), nullptr);
    ASSERT_TRUE(h.ready()) << "level " << level;
    h.frames(5);  // the page's openings end and it takes touches
}

// Looks the block up in the page's current list of touch areas, so the answer can change during a
// level, as when a tutorial narrows the list.
bool touchable(LevelHarness& h, int block) {
    const auto& areas = h.mainPage()->getTouchAreas();
    return std::find(areas.begin(), areas.end(), block) != areas.end();
}

// Returns the first swap that clears something. With none on the board it records a failure but
// still returns a fixed move, so the calling test runs on without reading an empty vector.
Move clearingMove(LevelHarness& h) {
    std::vector<Move> c, i;
    h.classifySwaps(c, i);
    EXPECT_FALSE(c.empty());
    return c.empty() ? Move{1, 1, 1, 2} : c.front();
}

}  // namespace

TEST(Page, UnlocksBoosterButtonsByLevel) {
    struct Case {
        int level;
        std::vector<int> open, locked;
    } cases[] = {
        {5, {10}, {12, 13, 14, 15, 16, 22}},
        {7, {10, 15, 16}, {12, 13, 14, 22}},
        {9, {15, 16, 22}, {12, 13, 14}},
        {11, {12, 15, 16, 22}, {13, 14}},
    };
    for (const Case& c : cases) {
        // A new level for each row, so nothing opened by one row carries over to the next.
        LevelHarness h;
        playOnPage(h, c.level);
        for (int b : c.open) EXPECT_TRUE(touchable(h, b)) << "level " << c.level << " block " << b;
        for (int b : c.locked) EXPECT_FALSE(touchable(h, b)) << "level " << c.level << " block " << b;
    }
}

TEST(Page, BoosterButtonChoosesWithStockAndOffersToBuyWithout) {
    LevelHarness h;
    playOnPage(h, 13);
    PlayServices::saveUser(UD_TOOL_BASE + 0, 1);
    h.press(12);
    // The tool mode is the booster's index plus one, with 0 for nothing chosen: block 12 is
    // booster 0 and gives 1, block 15 is booster 3 and gives 4.
    EXPECT_EQ(h.layer()->getToolMode(), 1);
    h.press(12);  // the same button again cancels
    EXPECT_EQ(h.layer()->getToolMode(), 0);
    // Choosing and cancelling must not use up stock.
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 0), 1);
    PlayServices::saveUser(UD_TOOL_BASE + 3, 0);
    h.press(15);
    // Without stock the press chooses nothing and only opens the purchase page for that booster.
    EXPECT_EQ(h.layer()->getToolMode(), 0);
    ASSERT_NE(h.top<BuyItemPage>(), nullptr);
    EXPECT_EQ(h.top<BuyItemPage>()->booster(), 3);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->m_eCurSceneTag, SCENE_BUY_ITEM);
}

TEST(Page, ATouchDuringACascadeReachesNeitherTheLayerNorThePauseButton) {
    LevelHarness h;
    playOnPage(h, 13);
    h.swap(clearingMove(h));
    h.frames(3);
    // Makes sure the press below really falls inside the cascade; with the gate already open the
    // test would prove nothing.
    ASSERT_FALSE(h.layer()->isGateOpen());
    h.press(10);
    EXPECT_EQ(h.top<PausePage>(), nullptr);
    ASSERT_TRUE(h.settle());
    h.press(10);
    EXPECT_NE(h.top<PausePage>(), nullptr);
}

TEST(Page, TheTutorialOfLevelSixOpensOnlyItsStepsButton) {
    LevelHarness h;
    // Passing false leaves the tutorial flag alone, so the tutorial of level 6 is there when play
    // begins.
    playOnPage(h, 6, false);
    ASSERT_NE(h.layer()->getTeachLayer(), nullptr);
    ASSERT_EQ(h.layer()->getTeachLayer()->getStep(), 1);
    h.touchDown(h.centre(5, 5));  // any touch applies the tutorial's restriction
    h.touchUp(h.centre(5, 5));
    EXPECT_TRUE(touchable(h, 15));
    EXPECT_FALSE(touchable(h, 16));
    EXPECT_FALSE(touchable(h, 10));
    h.press(15);
    EXPECT_EQ(h.layer()->getToolMode(), 4);
    EXPECT_EQ(MainPage::kickOnce, 1);
    h.press(15);  // a second press of the same booster is refused
    // Outside the tutorial a second press cancels the choice and gives mode 0; here the mode must
    // stay 4.
    EXPECT_EQ(h.layer()->getToolMode(), 4);
    const int moves = h.num(NUM_MOVES);
    // Block 16 is still closed to touches at this step, so the layer is called directly with
    // booster 4, which adds five moves.
    h.layer()->toolsTouchEvent(h.mainPage()->getNodeIn(16), 4);  // what a press of 16 does once open
    EXPECT_EQ(h.num(NUM_MOVES), moves + 5);
}

TEST(Page, TheTutorialOverlayOfLevelThirtyOneIsPutOnThePageButNotStarted) {
    LevelHarness h;
    h.withPage = true;
    // Started by hand because playOnPage only ever clears the flag, while this test needs it set
    // to 1.
    h.start(31, 3, [] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + 31, 1); });
    ASSERT_NE(h.layer(), nullptr);
    ASSERT_TRUE(h.ready());
    CTeachLayer* teach = h.layer()->getTeachLayer();
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(teach->getParent(), h.mainPage());
    EXPECT_EQ(teach->getTag(), 26);
    // Step 0, level 0 and no hand together show an overlay that is attached but idle; the tutorial
    // of level 6 stands at step 1 by this point.
    EXPECT_EQ(teach->getStep(), 0);
    EXPECT_EQ(teach->getLevel(), 0);
    EXPECT_FALSE(teach->handShown());
    EXPECT_FALSE(h.layer()->isHintEnabled());
}

TEST(Page, TheBasketShakesWithFiveMovesLeftButNotSix) {
    for (int left : {6, 5}) {
        LevelHarness h;
        playOnPage(h, 13);
        h.frames(150);  // a shake of the opening has ended
        // The swap spends one move, so one more than the wanted count is saved: 6 becomes 5 and
        // the basket shakes, 7 becomes 6 and it does not.
        PlayServices::saveNum(NUM_MOVES, left + 1);
        h.swap(clearingMove(h));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.num(NUM_MOVES), left);
        EXPECT_EQ(h.mainPage()->isBasketShaking(), left < 6) << left;
    }
}

TEST(Page, ScoreEnergyAndBossBarsFollowTheLevel) {
    LevelHarness h;
    playOnPage(h, 12);
    CBossNode* boss = PlayContext::boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(h.mainPage()->getHpPercent(), 100.f);
    // Changes the boss's state behind the page's back, so updateBossHp() has to carry it to the
    // bar. The division drops a remainder: 13 points would leave 6, about 46 percent, which the
    // tolerance of 5 allows.
    boss->mutableState().hp = boss->getMaxHp() / 2;
    h.layer()->updateBossHp();
    EXPECT_NEAR(h.mainPage()->getHpPercent(), 50.f, 5.f);
    // A quarter of the effective maximum, which is the value the bar is measured against; a
    // maximum of 80 gives 20, or 25 percent.
    PlayServices::saveNum(NUM_ENERGY, PlayContext::effectiveEnergyMax() / 4);
    h.layer()->updateEnergy();
    EXPECT_NEAR(h.mainPage()->getEnergyPercent(), 25.f, 1.f);
}

TEST(Page, TheScoreLabelAndBarFollowTheScoreAtOnce) {
    LevelHarness h;
    playOnPage(h, 13);
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    const int half = thresholds[0] / 2;
    // A first threshold of 0 or 1 would halve to 0, and the bar could not be checked at its
    // middle.
    ASSERT_GT(half, 0);
    PlayServices::saveNum(NUM_SCORE, half);
    h.layer()->updateGameScore();
    // No frame has run: what is drawn next shows the new score.
    EXPECT_EQ(h.mainPage()->getScoreText(), std::to_string(half));
    EXPECT_NEAR(h.layer()->getScoreBar().percent[0], 50.f, 1.f);
}

TEST(Page, OutOfMovesOffersTheReviveWhoseItemButtonRevives) {
    LevelHarness h;
    playOnPage(h, 13);
    // The next swap uses the last move, which is what brings up the revive offer.
    PlayServices::saveNum(NUM_MOVES, 1);
    // One piece of booster 4 in stock lets the page offer its item button; the revive spends it,
    // as checked below.
    PlayServices::saveUser(UD_TOOL_BASE + 4, 1);
    h.swap(clearingMove(h));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    // The page opens some frames after the board has settled, so the loop waits for it, at most
    // 200 frames.
    for (int i = 0; i < 200 && !h.top<FuhuoPage>(); ++i) h.frames(1);
    FuhuoPage* revive = h.top<FuhuoPage>();
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(PlayServices::user(UD_REVIVE_COUNT), 1);
    h.frames(30);  // its opening
    EXPECT_TRUE(revive->itemOffered());
    EXPECT_TRUE(revive->videoOffered());
    h.touchDown(h.blockCentreOf(revive, 3));
    h.touchUp(h.blockCentreOf(revive, 3));
    // The page is gone on the release itself, before another frame runs.
    EXPECT_EQ(h.top<FuhuoPage>(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 4), 0);
    // The five moves are added over several frames, so the count is read only after these have
    // passed.
    h.frames(70);
    EXPECT_EQ(h.num(NUM_MOVES), 5);
    ASSERT_TRUE(h.settle());
    EXPECT_TRUE(h.layer()->isGateOpen());
}

TEST(Page, GivingUpLeadsToTheFailurePage) {
    LevelHarness h;
    playOnPage(h, 13);
    PlayServices::saveNum(NUM_MOVES, 1);
    h.swap(clearingMove(h));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    for (int i = 0; i < 200 && !h.top<FuhuoPage>(); ++i) h.frames(1);
    FuhuoPage* revive = h.top<FuhuoPage>();
    ASSERT_NE(revive, nullptr);
    h.frames(30);
    // Block 2 gives up, where block 3 in the test above revives.
    h.touchDown(h.blockCentreOf(revive, 2));
    h.touchUp(h.blockCentreOf(revive, 2));
    h.frames(2);
    EXPECT_NE(h.top<FailedPage>(), nullptr);
}

TEST(Page, AWonLevelShowsTheBannerThenTheWinPageAndFullLivesStayFull) {
    LevelHarness h;
    playOnPage(h, 13);
    // Written once the level is running, so the count compared at the end starts from a known 5.
    PlayServices::saveUser(UD_LIFE, 5);
    PlayServices::saveUser(UD_BEST_SCORE_BASE + 13, 1);  // not a first clear: no +5 lives
    // With no stones left to collect, updateAim() lets the layer see its goal as met, and finish()
    // then runs the win to its result.
    PlayServices::saveNum(NUM_AIM_STONE, 0);
    h.layer()->updateAim();
    ASSERT_TRUE(h.finish());
    for (int i = 0; i < 60 * 5 && !h.top<WinPage>(); ++i) h.frames(1);
    ASSERT_NE(h.top<WinPage>(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_LIFE), 5);
}

TEST(Page, TheUltimateButtonStartsTheSkillWhenTheBottleIsFull) {
    LevelHarness h;
    playOnPage(h, 13);
    // Every button open on level 13 gets the touches on its whole rectangle
    // (corners a point inside): none lies under another.
    for (int block : {12, 15, 16, 22}) {
        const eng::Vec2 c = h.blockCentre(block);
        const eng::Rect r = UIData::getInstance()->getBlockRectOpenGL(10, block);
        for (eng::Vec2 p : {c, eng::Vec2(r.minX() + 1, r.minY() + 1), eng::Vec2(r.maxX() - 1, r.maxY() - 1),
                            eng::Vec2(r.minX() + 1, r.maxY() - 1), eng::Vec2(r.maxX() - 1, r.minY() + 1)})
            EXPECT_EQ(h.mainPage()->getTouchedBlock(p), block) << p.x << "," << p.y;
    }
    const eng::Vec2 at = h.blockCentre(22);
    auto press22 = [&] {
        h.touchDown(at);
        h.touchUp(at);
    };
    press22();
    EXPECT_FALSE(h.layer()->isRage());
    EXPECT_NE(h.top<IsWatchVideo>(), nullptr);  // not full: the video offer
    // The offer is taken away so that the second press reaches the button beneath it.
    h.top<IsWatchVideo>()->removeFromParent();
    h.frames(2);
    PlayServices::saveNum(NUM_ENERGY, PlayContext::effectiveEnergyMax());
    press22();
    EXPECT_TRUE(h.layer()->isRage());
}

TEST(Page, TheBackKeyPausesOnlyAnIdleLevelOutsideATutorial) {
    LevelHarness h;
    playOnPage(h, 13);
    auto* keys = eng::Director::getInstance()->getKeypadDispatcher();
    h.swap(clearingMove(h));
    h.frames(3);
    keys->dispatchBack();  // a cascade is running
    EXPECT_EQ(h.top<PausePage>(), nullptr);
    ASSERT_TRUE(h.settle());
    keys->dispatchBack();
    ASSERT_NE(h.top<PausePage>(), nullptr);
    h.frames(30);
    // The same key now goes to the pause page, so the number of presses matters: one opens it, the
    // next closes it.
    keys->dispatchBack();  // the pause page's own back closes it
    h.frames(2);
    EXPECT_EQ(h.top<PausePage>(), nullptr);
    // Closing the page must also put the scene tag back to the game.
    EXPECT_EQ(CSceneManager::sharedSceneManager()->m_eCurSceneTag, SCENE_GAME);

    LevelHarness t;
    playOnPage(t, 6, false);  // tutorial pending
    eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    EXPECT_EQ(t.top<PausePage>(), nullptr);
}
