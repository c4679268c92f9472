// The reward pages on their forms, pressed as a player presses them: what
// they show, what they pay (once), the page tags they hand back and the
// rewarded videos that end on the waiting page's time-out.
#include <cmath>

#include "RewardFixture.h"
#include "engine/text/Label.h"
#include "models/DataInputStreamEx.h"
#include "pages/rewards/BuyItemPage.h"
#include "pages/rewards/DailyTaskPage.h"
#include "pages/rewards/GameShopPage.h"
#include "pages/rewards/IsWatchVideo.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardPage.h"
#include "pages/rewards/StarRewardPage.h"
#include "pages/rewards/TurntableItemPage.h"
#include "pages/rewards/TurntablePage.h"
#include "player/eUserDataTag.h"

using namespace rewardtest;
using namespace KITE_GAME_LIB;

namespace {

// Every text a block of a page shows, appended at any depth.
void texts(eng::Node* n, std::vector<std::string>& out) {
    // A block may hold no node, so null simply adds nothing. Hidden labels are collected as well,
    // unlike in labels() further down.
    if (!n) return;
    if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getString());
    for (eng::Node* c : n->getChildren()) texts(c, out);
}
// The whole string has to match: a label reading "x50" doesn't count as showing "x5".
bool shows(UIPage* page, int block, const std::string& text) {
    std::vector<std::string> all;
    texts(page->getNodeIn(block), all);
    return std::find(all.begin(), all.end(), text) != all.end();
}

}  // namespace

using ReceivePages = RewardTest;

TEST_F(ReceivePages, CreditsTheKindsKeyExactlyOnceAndShowsItsCount) {
    // Amounts are compared with what the store held before, so the test doesn't depend on the
    // first-run gift.
    const int gems = user(UD_DIAMOND);
    ReceivePage* page = open(ReceivePage::create(0, 5));
    EXPECT_EQ(user(UD_DIAMOND), gems + 5);
    EXPECT_EQ(tag(), SCENE_RECEIVE);
    EXPECT_TRUE(shows(page, 2, "x5"));
    // Taken off and shown again, it is the same reward: not paid twice.
    page->retain();
    // The retain above keeps the page alive while it has no parent. Showing it again runs its
    // entry a second time, so the page itself has to remember that it paid.
    page->removeFromParent();
    root_->popup(page, 0);
    page->release();
    frames(5);
    EXPECT_EQ(user(UD_DIAMOND), gems + 5);
    // This takes the page off without its OK button: the reward was credited on showing, so
    // leaving that way neither loses nor repeats it.
    closeTop();
    EXPECT_EQ(top<ReceivePage>(), nullptr);
    EXPECT_EQ(user(UD_DIAMOND), gems + 5);

    const int hammers = user(UD_TOOL_BASE + 0);
    // Gems and the first tool are both read afterwards: the gems stay at + 5 and the tool gains
    // just the 2 of kind 2, so kind 1 paid into neither.
    open(ReceivePage::create(1, 3));  // kind 1 is no reward kind
    open(ReceivePage::create(2, 2));
    EXPECT_EQ(user(UD_TOOL_BASE + 0), hammers + 2);
    EXPECT_EQ(user(UD_DIAMOND), gems + 5);
}

TEST_F(ReceivePages, GivesBackThePageTagItWasShownOver) {
    // The return tag counts only over the shop, and only when it isn't 0. Otherwise shop, daily
    // tasks, star reward and map get their own tag back, while sign-in and level end on the map,
    // even with SCENE_GAME as return tag.
    const struct {
        int current, returnTag, after;
    } cases[] = {{SCENE_SHOP, SCENE_GAME, SCENE_GAME},
                 {SCENE_SHOP, 0, SCENE_SHOP},
                 {SCENE_DAILY_TASK, 0, SCENE_DAILY_TASK},
                 {SCENE_STAR_REWARD, 0, SCENE_STAR_REWARD},
                 {SCENE_MAP, 0, SCENE_MAP},
                 {SCENE_REWARD, 0, SCENE_MAP},
                 {SCENE_GAME, SCENE_GAME, SCENE_MAP},
                 {SCENE_DAILY_TASK, SCENE_GAME, SCENE_DAILY_TASK}};
    for (const auto& c : cases) {
        // Both tags have to be set before the page opens, because opening replaces the current one
        // with SCENE_RECEIVE.
        CSceneManager::sharedSceneManager()->m_eCurSceneTag = c.current;
        CSceneManager::sharedSceneManager()->m_iReturnTag = c.returnTag;
        ReceivePage* page = open(ReceivePage::create(0, 1));
        ASSERT_EQ(tag(), SCENE_RECEIVE);
        // The back key must close the page and restore the tag by itself, with no press on the OK
        // button.
        eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        frames(1);
        EXPECT_EQ(top<ReceivePage>(), nullptr);
        EXPECT_EQ(tag(), c.after) << "over " << c.current << " return " << c.returnTag;
        (void)page;
    }
}

using DailyTasks = RewardTest;

TEST_F(DailyTasks, RowsShowProgressClaimOrFinishAndClaimingPaysOnce) {
    // The three slots hold task kinds, while progress is stored under the kind: slot 1 holds kind
    // 4, so its count is at UD_TASK_PROGRESS_BASE + 4.
    setUser(UD_TASK_1, 2);
    setUser(UD_TASK_2, 4);
    setUser(UD_TASK_3, 7);
    const int t1 = rewards::taskTarget(2), t2 = rewards::taskTarget(4);
    // The two sides of the limit: one below the target still shows a count, the target itself
    // opens the claim.
    setUser(UD_TASK_PROGRESS_BASE + 2, t1 - 1);  // one short
    setUser(UD_TASK_PROGRESS_BASE + 4, t2);      // exactly the target
    // The claimed mark sits in the same key as the count, so writing progress over it would open
    // the reward again.
    setUser(UD_TASK_PROGRESS_BASE + 7, rewards::kClaimed);
    DailyTaskPage* page = open(DailyTaskPage::create());
    EXPECT_EQ(tag(), SCENE_DAILY_TASK);
    // A row shows one of three things: "count/target" while short, an empty text with a live
    // button when claimable, "Finish" once claimed. The buttons are blocks 11 to 13 for slots 0 to
    // 2.
    EXPECT_EQ(page->rowState(0), std::to_string(t1 - 1) + "/" + std::to_string(t1));
    EXPECT_FALSE(touchable(page, 11));
    EXPECT_EQ(page->rowState(1), "");
    EXPECT_TRUE(touchable(page, 12));
    EXPECT_EQ(page->rowState(2), "Finish");
    EXPECT_FALSE(touchable(page, 13));
    EXPECT_TRUE(DailyTaskPage::showTip());

    // The reward depends on slot and kind together. It is looked up before the claim, as is the
    // balance of the key it pays into.
    const rewards::Reward r = rewards::taskReward(1, 4);
    const int key = rewards::rewardKey(r.kind);
    const int before = user(key);
    press(page, 12);
    // The receive page needs these frames to finish opening before its button can be pressed.
    frames(40);
    ReceivePage* receive = top<ReceivePage>();
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(receive->kind(), r.kind);
    EXPECT_EQ(receive->count(), r.count);
    EXPECT_EQ(user(key), before + r.count);
    // The task page underneath has to refresh at the claim, while the receive page still covers
    // it.
    EXPECT_EQ(page->rowState(1), "Finish");
    EXPECT_FALSE(touchable(page, 12));
    // The only waiting reward is gone, so the tip that was on before the press must be off.
    EXPECT_FALSE(DailyTaskPage::showTip());
    press(receive, 3);
    EXPECT_EQ(tag(), SCENE_DAILY_TASK);
    press(page, 12);  // claimed: the button is gone
    frames(5);
    EXPECT_EQ(top<ReceivePage>(), nullptr);
    EXPECT_EQ(user(key), before + r.count);
    press(page, 2);
    EXPECT_EQ(tag(), SCENE_MAP);
}

TEST_F(DailyTasks, TheThirdTaskPaysGemsAndAnAdvertOnlyWithAClaimWaiting) {
    setUser(UD_TASK_1, 0);
    setUser(UD_TASK_2, 1);
    setUser(UD_TASK_3, 8);
    // All nine kinds are cleared, so no slot can have a claim waiting whatever it holds.
    for (int k = 0; k < 9; ++k) setUser(UD_TASK_PROGRESS_BASE + k, 0);
    DailyTaskPage* quiet = open(DailyTaskPage::create());
    // With the 40 frames of open() this makes 100, well past the 76 after which the page below has
    // asked for its advert.
    seconds(1.f);
    EXPECT_FALSE(quiet->advertAsked());
    closeTop();

    setUser(UD_TASK_PROGRESS_BASE + 8, rewards::taskTarget(8));
    const int gems = user(UD_DIAMOND);
    DailyTaskPage* page = open(DailyTaskPage::create());
    // open() has run 40 frames, about 0.67 s, and the advert isn't due yet; 36 more bring it to
    // about 1.27 s, when it must have been asked for.
    EXPECT_FALSE(page->advertAsked());
    seconds(0.6f);
    EXPECT_TRUE(page->advertAsked());
    press(page, 13);
    frames(40);
    ASSERT_NE(top<ReceivePage>(), nullptr);
    // Kind 0 is gems: the third slot pays those, in the amount listed for slot 2 and kind 8.
    EXPECT_EQ(top<ReceivePage>()->kind(), 0);
    EXPECT_EQ(user(UD_DIAMOND), gems + rewards::taskReward(2, 8).count);
}

TEST_F(DailyTasks, DamagedKindsShowFreshTasksAndAShortTableShowsNothingToClaim) {
    // 40 and -3 are no task kinds, but 2 is. All three rows are still expected at 0, so damage in
    // one slot renews the whole set and clears its progress.
    setUser(UD_TASK_1, 40);
    setUser(UD_TASK_2, -3);
    setUser(UD_TASK_3, 2);
    for (int k = 0; k < 9; ++k) setUser(UD_TASK_PROGRESS_BASE + k, 1000);
    DailyTaskPage* page = open(DailyTaskPage::create());
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(touchable(page, DailyTaskPage::claimBlock(slot))) << slot;
        // The kind is read back from the rules because the stored 40 and -3 have been replaced by
        // freshly drawn ones.
        EXPECT_EQ(page->rowState(slot), "0/" + std::to_string(rewards::taskTarget(rewards::taskKind(slot))));
    }
    closeTop();

    std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile("res/achieves.bin");
    // The next two lines write bytes 0 and 1, so a missing or tiny file has to stop the test here.
    ASSERT_GT(bytes.size(), 2u);
    // These two bytes hold the number of entries, high byte first: 0 and 3 make a table of three,
    // kinds 0 to 2. Kinds 4 and 6 below then have no entry.
    bytes[0] = 0;
    bytes[1] = 3;
    KITE_GAME_LIB::DataInputStreamEx in(bytes, "short achieves");
    // The engine is shared by all tests, so the short table would stay in force if TearDown didn't
    // load the full file again.
    AchievementEngine::getInstance()->read(in);
    setUser(UD_TASK_1, 1);
    setUser(UD_TASK_2, 4);
    setUser(UD_TASK_3, 6);
    // Set once more because the renewed tasks above started from 0; with 1000 everywhere, only the
    // missing table entries can keep a button off.
    for (int k = 0; k < 9; ++k) setUser(UD_TASK_PROGRESS_BASE + k, 1000);
    page = open(DailyTaskPage::create());
    EXPECT_TRUE(touchable(page, 11));  // kind 1 is in the table
    EXPECT_FALSE(touchable(page, 12));
    EXPECT_FALSE(touchable(page, 13));
}

using StarRewards = RewardTest;

TEST_F(StarRewards, HintMeterClaimAndTheNextMilestone) {
    // Milestones are numbered from 9, which is where a fresh store stands, so the second one is
    // 10.
    const int first = rewards::milestoneTarget(9), second = rewards::milestoneTarget(10);
    setUser(UD_TOTAL_STARS, first - 1);
    StarRewardPage* page = open(StarRewardPage::create());
    EXPECT_EQ(tag(), SCENE_STAR_REWARD);
    EXPECT_EQ(page->hintText(), "Get 1 more stars to claim");
    EXPECT_EQ(page->countText(), std::to_string(first - 1) + "/" + std::to_string(first));
    EXPECT_NEAR(page->meterPercent(), (first - 1) * 100.f / first, 0.01f);
    // Blocks 5 and 6 take turns: 5 is the live claim button, 6 is shown in its place while there
    // is nothing to claim.
    EXPECT_FALSE(touchable(page, 5));
    EXPECT_TRUE(visible(page, 6));
    closeTop();

    setUser(UD_TOTAL_STARS, first);
    page = open(StarRewardPage::create());
    EXPECT_EQ(page->hintText(), "claim the reward");
    EXPECT_FLOAT_EQ(page->meterPercent(), 100.f);
    ASSERT_TRUE(touchable(page, 5));
    const rewards::Reward r = rewards::milestoneReward(9);
    const int before = user(rewards::rewardKey(r.kind));
    press(page, 5);
    frames(40);
    ASSERT_NE(top<ReceivePage>(), nullptr);
    EXPECT_EQ(user(rewards::rewardKey(r.kind)), before + r.count);
    EXPECT_EQ(user(UD_STAR_REWARD_ID), 10);
    // Claiming doesn't spend stars. The total is still first, so the next milestone lacks second -
    // first, and the page shows that while the receive page is on top.
    EXPECT_EQ(page->hintText(), "Get " + std::to_string(second - first) + " more stars to claim");
    EXPECT_FALSE(touchable(page, 5));
    press(top<ReceivePage>(), 3);
    EXPECT_EQ(tag(), SCENE_STAR_REWARD);
}

TEST_F(StarRewards, AfterTheSeventhTheLastTargetTwiceAndNoClaim) {
    setUser(UD_TOTAL_STARS, 100000);
    // The milestones run from 9 to 15, so 16 means all seven are claimed.
    setUser(UD_STAR_REWARD_ID, 16);
    StarRewardPage* page = open(StarRewardPage::create());
    const int last = rewards::milestoneTarget(15);
    // The count is held at the last target: 100000 stars must not appear in front of the slash.
    EXPECT_EQ(page->countText(), std::to_string(last) + "/" + std::to_string(last));
    EXPECT_FALSE(touchable(page, 5));
    EXPECT_TRUE(visible(page, 6));
    EXPECT_FALSE(StarRewardPage::showTip());
    closeTop();
    setUser(UD_STAR_REWARD_ID, 77);  // damaged: the same finished state
    page = open(StarRewardPage::create());
    EXPECT_EQ(page->countText(), std::to_string(last) + "/" + std::to_string(last));
    EXPECT_FALSE(touchable(page, 5));
}

using SignIn = RewardTest;

TEST_F(SignIn, ThreeDaysInARowThenASecondVisitOnTheSameDay) {
    const int hammers = user(UD_TOOL_BASE + 0), gems = user(UD_DIAMOND);
    for (int d = 10; d <= 12; ++d) {
        // The clock is moved between visits, so each round is the next calendar day of one
        // unbroken run.
        setDay(2026, 3, d);
        RewardPage* page = open(RewardPage::create());
        EXPECT_EQ(tag(), SCENE_REWARD);
        // The 10th gives day 1, the 11th day 2, the 12th day 3.
        ASSERT_EQ(page->dayToClaim(), d - 9);
        EXPECT_TRUE(touchable(page, 3));
        // Marks stand for days already claimed: on the 12th, m < 2 holds for marks 0 and 1 only,
        // since that day's own claim is still to come.
        for (int m = 0; m < 7; ++m) EXPECT_EQ(visible(page, 5 + m), m < d - 10) << "day " << d << " mark " << m;
        press(page, 3);
        frames(40);
        ASSERT_NE(top<ReceivePage>(), nullptr) << d;
        EXPECT_EQ(user(UD_LOGIN_REWARD_READY), 0);
        press(top<ReceivePage>(), 3);
        EXPECT_EQ(tag(), SCENE_MAP);
    }
    // The three days together pay one hammer and 3 + 5 gems; the single totals also catch a day
    // that paid twice.
    EXPECT_EQ(user(UD_TOOL_BASE + 0), hammers + 1);
    EXPECT_EQ(user(UD_DIAMOND), gems + 3 + 5);
    // The clock still stands on the 12th, so day 0 means nothing to claim. Block 4 replaces the
    // button and the third mark has joined the other two.
    RewardPage* again = open(RewardPage::create());
    EXPECT_EQ(again->dayToClaim(), 0);
    EXPECT_FALSE(touchable(again, 3));
    EXPECT_TRUE(visible(again, 4));
    for (int m = 0; m < 3; ++m) EXPECT_TRUE(visible(again, 5 + m));
    EXPECT_FALSE(RewardPage::showTip());
    // The press goes to the place of the missing button, and the balance below must not move.
    press(again, 3);
    frames(5);
    EXPECT_EQ(top<ReceivePage>(), nullptr);
    EXPECT_EQ(user(UD_DIAMOND), gems + 3 + 5);
}

TEST_F(SignIn, AdvertWhileTheClaimWaitsFlagIsSet) {
    setUser(UD_LOGIN_REWARD_READY, 1);
    RewardPage* page = open(RewardPage::create());
    seconds(0.6f);
    EXPECT_TRUE(page->advertAsked());
    closeTop();
    // Nothing was claimed in between and the day is the same: only the flag has changed, and it
    // alone keeps the advert away.
    setUser(UD_LOGIN_REWARD_READY, 0);
    page = open(RewardPage::create());
    seconds(1.f);
    EXPECT_FALSE(page->advertAsked());
}

using Wheel = RewardTest;

namespace {

// Spins the wheel of a fresh page and returns the prize shown by the
// receive page; checks on the way that the prize is the tile in the centre.
int spinOnce(RewardTest& t, TurntablePage* page, bool cutVideoShort) {
    EXPECT_TRUE(page->canSpin());
    page->retain();  // it is replaced by the receive page on the way
    // Read before the press, while the page is certain to be on the layer and the reel at rest.
    const eng::Vec2 centre = page->reelCentre();
    RewardTest::press(page, 4);
    EXPECT_TRUE(page->spinning());
    // The whole run is scheduled at the press, so its length is known at once: 35 moves in 7.05 s.
    EXPECT_EQ(page->scheduledMoves(), 35);
    EXPECT_NEAR(page->runTime(), 7.05f, 1e-3f);
    EXPECT_NE(LoadingPage::getCurrent(), nullptr);
    // Ends the waiting page early, to show that neither the reel nor its prize depends on the
    // video.
    if (cutVideoShort) LoadingPage::removeLoadingPage();
    int centreTile = -1;
    // At most 540 frames, 9 s, against a run of 7.05 s; normally the loop ends when the receive
    // page takes this page off its parent.
    for (int f = 0; f < 60 * 9 && page->getParent(); ++f) {
        RewardTest::frames(1);
        // The parent is tested again because the frame just run may have removed the page. The
        // tile is read once, between the last move and the page's removal.
        if (page->getParent() && page->finishedMoves() == 35 && centreTile < 0) {
            const auto& tiles = page->tiles();
            EXPECT_EQ(tiles.size(), 5u);
            // The tile at position 1 is the one standing in the centre of the reel.
            const eng::Vec2 at = tiles[1]->getParent()->convertToWorldSpace(tiles[1]->getPosition());
            EXPECT_NEAR(at.x, centre.x, 0.5f);
            centreTile = page->centreIndex();
        }
    }
    page->release();
    ReceivePage* receive = t.top<ReceivePage>();
    EXPECT_NE(receive, nullptr);
    // EXPECT_NE doesn't stop the function, so a missing page returns -1 here before it is read.
    if (!receive) return -1;
    EXPECT_EQ(receive->kind(), rewards::wheelPrize(centreTile).kind);
    EXPECT_EQ(receive->count(), rewards::wheelPrize(centreTile).count);
    return centreTile;
}

}  // namespace

TEST_F(Wheel, ASpinPaysTheCentreTileUsesASpinAndStartsTheCoolDown) {
    eng::Random::getInstance()->seed(99);
    TurntablePage* page = open(TurntablePage::create());
    ASSERT_EQ(page->tiles().size(), 5u);
    // The static pointer must name the page that is open now, not one from an earlier showing.
    EXPECT_EQ(TurntablePage::instance, page);
    const int videos = TurntablePage::videosReported();
    const int prize = spinOnce(*this, page, false);
    ASSERT_GE(prize, 0);
    const auto played = audio_->playedEffects();
    EXPECT_EQ(
        std::count_if(played.begin(), played.end(),
                      [](const std::string& e) { return e.find("item_scroll_sticker_01.wav") != std::string::npos; }),
        35);                                                 // one tick of the reel per move
    EXPECT_EQ(TurntablePage::videosReported(), videos + 1);  // the video ran out its time while the reel ran
    // The fresh store began with ten spins, and one press takes one.
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 9);
    int m = 0, s = 0;
    EXPECT_TRUE(rewards::wheelCoolDownLeft(m, s));
    frames(40);
    press(top<ReceivePage>(), 3);
    EXPECT_EQ(tag(), SCENE_MAP);

    // During the cool-down the spin is inert; it opens again after it.
    TurntablePage* again = open(TurntablePage::create());
    EXPECT_FALSE(touchable(again, 4));
    std::vector<std::string> info;
    texts(again->getNodeIn(3), info);
    // There must be one text in the block: the countdown stands in place of the spin count, not
    // beside it.
    ASSERT_EQ(info.size(), 1u);
    // Only the start is compared, because the seconds depend on how many frames have run since the
    // spin.
    EXPECT_EQ(info[0].rfind("Next:0", 0), 0u) << info[0];
    // The clock follows the frames, so running 60 s of them lets the cool-down pass without
    // waiting in real time.
    seconds(60.f);
    EXPECT_TRUE(touchable(again, 4));
}

TEST_F(Wheel, TheSameSeedGivesTheSamePrizeWhateverTheVideoDoes) {
    int prizes[3];
    for (int run = 0; run < 3; ++run) {
        // Seeded before the page is made, so anything it draws while being built repeats too.
        eng::Random::getInstance()->seed(4242);
        rewards::resetLogOnce();
        TurntablePage* page = open(TurntablePage::create());
        prizes[run] = spinOnce(*this, page, run == 1);
        closeTop();
        // Each round must start alike: ten spins again, and 61 s to outlast the cool-down, or
        // canSpin() would fail in the next one.
        setUser(UD_TURNTABLE_LEFT, 10);
        seconds(61.f);
    }
    EXPECT_EQ(prizes[0], prizes[1]);
    EXPECT_EQ(prizes[0], prizes[2]);
}

TEST_F(Wheel, WithNoSpinsLeftTheWheelIsInertAndCloseWaitsForTheReel) {
    setUser(UD_TURNTABLE_LEFT, 0);
    TurntablePage* page = open(TurntablePage::create());
    EXPECT_FALSE(touchable(page, 4));
    EXPECT_TRUE(shows(page, 3, "No spins left today"));
    press(page, 4);
    // Longer than the 7.05 s run, so a spin started by mistake would have ended and put a receive
    // page on top.
    seconds(8.f);
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 0);
    EXPECT_EQ(top<TurntablePage>(), page);
    closeTop();

    setUser(UD_TURNTABLE_LEFT, 1);
    page = open(TurntablePage::create());
    press(page, 4);
    press(page, 5);  // the reel runs: the prize is owed, close waits
    EXPECT_NE(page->getParent(), nullptr);
    // The close press was ignored, so the reel runs to its end and the one spin left still pays
    // out.
    seconds(8.f);
    ASSERT_NE(top<ReceivePage>(), nullptr);
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 0);
}

using BoosterOffer = RewardTest;

TEST_F(BoosterOffer, ThePricePairOfTheGoodsTableAndBuyingOneOrThree) {
    // Blocks 6 to 8 are prices for one and 9 to 11 for three, so a pair lies three apart. Boosters
    // 1 and 3 share a pair, as do 2 and 4.
    const struct { int booster, one, three; } cases[] = {{0, 6, 9}, {1, 7, 10}, {2, 8, 11}, {3, 7, 10}, {4, 8, 11}};
    for (const auto& c : cases) {
        CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_GAME;
        BuyItemPage* page = open(BuyItemPage::create(c.booster));
        EXPECT_EQ(tag(), SCENE_BUY_ITEM);
        // Exactly two of the six price blocks may be live; a third would sell at another booster's
        // price.
        for (int b = 6; b <= 11; ++b)
            EXPECT_EQ(touchable(page, b), b == c.one || b == c.three) << "booster " << c.booster << " block " << b;
        // Exactly the price of three: bought, nothing left.
        setUser(UD_DIAMOND, page->priceOfThree());
        const int stock = user(UD_TOOL_BASE + c.booster);
        press(page, c.three);
        EXPECT_EQ(user(UD_DIAMOND), 0);
        EXPECT_EQ(user(UD_TOOL_BASE + c.booster), stock + 3);
        EXPECT_EQ(top<BuyItemPage>(), nullptr);
        EXPECT_EQ(tag(), SCENE_GAME);
    }
}

TEST_F(BoosterOffer, TooFewGemsOpenTheShopAndEachPriceButtonWorksOncePerShowing) {
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_GAME;
    BuyItemPage* page = open(BuyItemPage::create(1));
    const int one = page->priceOfOne();
    // One gem below the price, the largest balance that must be refused.
    setUser(UD_DIAMOND, one - 1);
    const int stock = user(UD_TOOL_BASE + 1);
    press(page, 7);
    frames(40);
    EXPECT_EQ(top<BuyItemPage>(), nullptr);
    GameShopPage* shop = top<GameShopPage>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(tag(), SCENE_SHOP);
    EXPECT_EQ(user(UD_TOOL_BASE + 1), stock);
    EXPECT_EQ(user(UD_DIAMOND), one - 1);
    // The offer was opened over a level, so closing the shop goes back to the level's tag and not
    // to the closed offer's.
    press(shop, 5);
    EXPECT_EQ(tag(), SCENE_GAME);  // the shop came from the level's offer

    page = open(BuyItemPage::create(1));
    setUser(UD_DIAMOND, page->priceOfThree() - 1);
    press(page, 10);
    frames(40);
    ASSERT_NE(top<GameShopPage>(), nullptr);
    closeTop();
    // A price button works once per showing: the press switches it off.
    page = open(BuyItemPage::create(1));
    // Buying closes the page, and the checks after the press still read it, so it is held until
    // the end.
    page->retain();
    setUser(UD_DIAMOND, 1000);
    press(page, 7);
    EXPECT_FALSE(touchable(page, 7));
    EXPECT_FALSE(visible(page, 7));
    EXPECT_EQ(user(UD_TOOL_BASE + 1), stock + 1);
    // Calls the handler directly, past the touch areas: a second release for the same block must
    // be refused by the page itself, not just by the missing button.
    page->onReleaseEventHappen({0, 0}, 7);
    EXPECT_EQ(user(UD_TOOL_BASE + 1), stock + 1);
    page->release();
}

TEST_F(BoosterOffer, TheFreeVideoAddsOneBoosterOnlyWhileTheOfferIsOpen) {
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_GAME;
    const int stock = user(UD_TOOL_BASE + 4);
    BuyItemPage* page = open(BuyItemPage::create(4));
    press(page, 12);
    ASSERT_NE(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(LoadingPage::getCurrent()->getKind(), 5);
    seconds(8.f);  // no platform answers: the waiting page's time-out pays
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(user(UD_TOOL_BASE + 4), stock + 1);
    EXPECT_EQ(top<BuyItemPage>(), nullptr);

    page = open(BuyItemPage::create(4));
    press(page, 12);
    ASSERT_NE(LoadingPage::getCurrent(), nullptr);
    page->retain();
    // The retain leaves the page alive but off the layer, so the payment has to depend on the
    // offer being shown and not on the object still existing.
    page->removeFromParent();  // the offer is gone before the video ends
    seconds(8.f);
    page->release();
    EXPECT_EQ(user(UD_TOOL_BASE + 4), stock + 1);
}

using Shop = RewardTest;

TEST_F(Shop, FreeGemsFollowTheCoolDownAndPayOneGemThroughTheReceivePage) {
    GameShopPage* shop = open(GameShopPage::create());
    EXPECT_EQ(tag(), SCENE_SHOP);
    EXPECT_TRUE(shop->freeGemsOpen());
    EXPECT_EQ(shop->countdownText(), "");
    const int gems = user(UD_DIAMOND);
    press(shop, 3);
    // The cool-down starts with the press, before the video has ended or paid.
    EXPECT_FALSE(shop->freeGemsOpen());
    seconds(15.f);
    // About 15 of the 60 seconds have passed, so the text starts with 00:4 whatever the last digit
    // is.
    EXPECT_EQ(shop->countdownText().rfind("Next:00:4", 0), 0u) << shop->countdownText();
    ReceivePage* receive = top<ReceivePage>();
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(user(UD_DIAMOND), gems + 1);
    press(receive, 3);
    EXPECT_EQ(tag(), SCENE_SHOP);
    // 15 + 46 = 61 s since the press, just past the cool-down; the part spent under the receive
    // page counts as well.
    seconds(46.f);
    EXPECT_TRUE(shop->freeGemsOpen());
    EXPECT_EQ(shop->countdownText(), "");
    press(shop, 5);
    EXPECT_EQ(tag(), SCENE_MAP);
}

TEST_F(Shop, ClosingGivesBackThePageTagItWasOpenedOver) {
    // Two tags aren't handed back as they were: the booster offer closes itself when it opens the
    // shop, so its level is restored, and no page at all becomes the map.
    const struct {
        int over, after;
    } cases[] = {{SCENE_MAP, SCENE_MAP},   {SCENE_BUY_ITEM, SCENE_GAME}, {SCENE_LEVEL_START, SCENE_LEVEL_START},
                 {SCENE_GAME, SCENE_GAME}, {SCENE_RELIFE, SCENE_RELIFE}, {SCENE_NONE, SCENE_MAP}};
    for (const auto& c : cases) {
        CSceneManager::sharedSceneManager()->m_eCurSceneTag = c.over;
        GameShopPage* shop = open(GameShopPage::create());
        ASSERT_EQ(tag(), SCENE_SHOP);
        press(shop, 5);
        EXPECT_EQ(tag(), c.after) << "over " << c.over;
    }
}

using EnergyOffer = RewardTest;

TEST_F(EnergyOffer, YesAsksForTheBottleVideoNoJustCloses) {
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_GAME;
    IsWatchVideo* page = open(IsWatchVideo::create());
    EXPECT_EQ(tag(), SCENE_BUY_ITEM);
    press(page, 3);
    EXPECT_EQ(top<IsWatchVideo>(), nullptr);
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(tag(), SCENE_GAME);
    page = open(IsWatchVideo::create());
    press(page, 2);
    EXPECT_EQ(top<IsWatchVideo>(), nullptr);
    ASSERT_NE(LoadingPage::getCurrent(), nullptr);
    EXPECT_EQ(LoadingPage::getCurrent()->getKind(), 2);
    // The offer's own event, then the bridge's for every video request.
    const auto& events = SmsHelper::events();
    // Guards the index size() - 2 below, which is unsigned and would wrap round with fewer than
    // two events.
    ASSERT_GE(events.size(), 2u);
    // Counted from the end, so events sent earlier in the test don't matter, but the order of the
    // last two does.
    EXPECT_EQ(events[events.size() - 2].name, "dazhao");
    EXPECT_EQ(events[events.size() - 2].result, "click");
    EXPECT_EQ(events.back().name, "video");
    EXPECT_EQ(events.back().result, "click");
    seconds(8.f);
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);  // ended on its time-out with no level to fill
}

using Layout = RewardTest;

namespace {

// The world rectangle a label covers.
eng::Rect worldBox(eng::Node* n) {
    const eng::Size s = n->getContentSize();
    const eng::AffineTransform t = n->getNodeToWorldTransform();
    // Two opposite corners are enough as long as the node isn't rotated; min and abs in the return
    // put them in order if a scale is negative.
    const eng::Vec2 a = t.apply({0, 0}), b = t.apply({s.width, s.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void labels(eng::Node* n, std::vector<eng::Label*>& out) {
    // A hidden node ends the search for its whole subtree, because its children aren't drawn
    // either, even if they are marked visible.
    if (!n->isVisible()) return;
    if (auto* l = dynamic_cast<eng::Label*>(n))
        if (!l->getString().empty()) out.push_back(l);
    for (eng::Node* c : n->getChildren()) labels(c, out);
}

}  // namespace

// Every text of every reward page lies on its panel clear of the others, and
// the buttons a player can press at the same time never overlap.
TEST_F(Layout, TextsStayOnThePanelAndLiveButtonsNeverOverlap) {
    setUser(UD_TASK_1, 2);
    setUser(UD_TASK_2, 4);
    setUser(UD_TASK_3, 8);
    // The store is filled with long counts and three rows in different states, since short numbers
    // might fit where real ones don't.
    setUser(UD_TASK_PROGRESS_BASE + 2, 13);
    setUser(UD_TASK_PROGRESS_BASE + 4, 4000);
    setUser(UD_TASK_PROGRESS_BASE + 8, 1);
    setUser(UD_TOTAL_STARS, 1234);
    setUser(UD_DIAMOND, 12345);
    // Functions rather than finished pages: each page is made only when its turn comes, so it
    // starts under the state left by closing the one before.
    std::vector<std::function<UIPage*()>> makers = {
        [] { return DailyTaskPage::create(); },   [] { return StarRewardPage::create(); },
        [] { return RewardPage::create(); },      [] { return TurntablePage::create(); },
        [] { return GameShopPage::create(); },    [] { return IsWatchVideo::create(); },
        [] { return ReceivePage::create(0, 50); }};
    // The booster number is captured by value; a reference to b would dangle once this loop has
    // ended.
    for (int b = 0; b < 5; ++b) makers.push_back([b] { return BuyItemPage::create(b); });
    // Position and size, so texts must stay within x 60 to 660 and y 260 to 1020.
    const eng::Rect panel(60, 260, 600, 760);
    for (auto& make : makers) {
        UIPage* page = open(make());
        frames(30);
        std::vector<eng::Label*> all;
        labels(page, all);
        // Without this a page that shows no text would pass, because the loops below would have
        // nothing to check.
        EXPECT_FALSE(all.empty()) << page->getUIId();
        for (eng::Label* l : all) {
            const eng::Rect r = worldBox(l);
            EXPECT_TRUE(r.minX() >= panel.minX() && r.maxX() <= panel.maxX() && r.minY() >= panel.minY() &&
                        r.maxY() <= panel.maxY())
                << "form " << page->getUIId() << " \"" << l->getString() << "\" at " << r.minX() << ".." << r.maxX()
                << ", " << r.minY() << ".." << r.maxY();
        }
        // No text runs into another.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const eng::Rect a = worldBox(all[i]), b = worldBox(all[j]);
                // The comparisons are strict, so boxes that only touch are allowed: one ending at
                // x = 100 and one starting there don't overlap.
                const bool overlap =
                    a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
                EXPECT_FALSE(overlap) << "form " << page->getUIId() << " \"" << all[i]->getString() << "\" and \""
                                      << all[j]->getString() << "\"";
            }
        // Only areas live at this moment are compared, so two buttons that replace each other may
        // use the same place.
        const auto& areas = page->getTouchAreas();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const eng::Rect a = UIData::getInstance()->getBlockRectOpenGL(page->getUIId(), areas[i]);
                const eng::Rect b = UIData::getInstance()->getBlockRectOpenGL(page->getUIId(), areas[j]);
                const bool overlap =
                    a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
                EXPECT_FALSE(overlap) << "form " << page->getUIId() << " blocks " << areas[i] << " and " << areas[j];
            }
        // Removed directly instead of through its close button, which sits on a different block
        // from form to form.
        closeTop();
        frames(2);
    }
}
