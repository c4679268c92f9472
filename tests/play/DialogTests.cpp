// The pages around a level, through the real pages on the game's stage: the
// level start dialog over the map, the result pages over a level in play, the
// lives refill, pause, settings, rating, confirm and level-gift dialogs.
#include <gtest/gtest.h>

#include "DialogHarness.h"
#include "bridge/DesktopBridge.h"
#include "bridge/SmsHelper.h"
#include "data/CFileManager.h"
#include "engine/text/Label.h"
#include "pages/dialogs/ADsPage.h"
#include "pages/dialogs/CommentPage.h"
#include "pages/dialogs/PausePage.h"
#include "pages/dialogs/SettingPage.h"
#include "pages/dialogs/showConfirmPage.h"
#include "pages/level/GameMainLevelPage.h"
#include "pages/level/TargetPanel.h"
#include "pages/results/CompletePage.h"
#include "pages/results/FailedPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/results/RelifePage.h"
#include "pages/results/WinPage.h"
#include "pages/rewards/GameShopPage.h"
#include "sound/CMusic.h"
#include "ui/LoadingPage.h"

using namespace playtest;
using namespace KITE_GAME_LIB;

namespace {

// Drives the dialogs by pressing blocks at their centres and then reads back the stored player
// data, the scene tags, the touch areas and the captions. A typical case builds a fresh harness,
// opens the map or level 13, writes the lives, gems or score it needs, shows a page and runs
// frames until its opening is over. Values that a page reads while being created must be written
// before it is shown, while gem balances can still be changed before a press. Player data, the
// level file manager and the scene manager are shared objects, so the order of loading, writing
// and showing matters.
int user(int tag) { return PlayServices::user(tag); }
void setUser(int tag, int v) { PlayServices::saveUser(tag, v); }

// The first level of the pack whose target is of `kind` (1..5), with at
// least `colours` colour targets for kind 3.
int levelOfKind(int kind, int colours = 1) {
    // Loading a level overwrites the shared target numbers and star scores, so on success the
    // found level's data stays loaded when this returns. Zero means that no level from 1 to 120
    // matched, and callers assert on it.
    for (int level = 1; level <= 120; ++level) {
        CFileManager::sharedFileManager()->getLevelData(level);
        if (CFileManager::sharedFileManager()->m_nLevelMode != kind) continue;
        int n = 0;
        // A colour that is not a target holds -1. With colours = 2, a colour level with a single
        // value other than -1 is passed over.
        for (int k = 0; k < 6; ++k) n += PlayServices::num(NUM_AIM_COLOR1 + k) != -1;
        if (kind != 3 || n >= colours) return level;
    }
    return 0;
}

GameMainLevelPage* openDialog(DialogHarness& d, int level) {
    // The dialog is created with the map page, so the map has to be opened first.
    d.openMap();
    return d.show(GameMainLevelPage::create(d.map, level), 10);
}

// A null node gives an empty string, so a missing label fails the comparison that follows.
std::string labelText(eng::Node* n) { return n ? PlayFx::text(n) : std::string(); }

}  // namespace

// ---- level start dialog -------------------------------------------------------------

TEST(LevelStart, ShowsTheTitleTheEarnedStarsAndTakesTheMapsTag) {
    DialogHarness d;
    CFileManager::sharedFileManager()->getLevelData(13);
    const int* t = CFileManager::sharedFileManager()->m_starScore;
    // The cases sit on the thresholds themselves: one point below the first earns nothing, exactly
    // the first earns one star, and anything past the third still earns three. The values are
    // copied here, before the dialogs load level data again.
    const struct { int best, stars; } cases[] = {{0, 0}, {t[0] - 1, 0}, {t[0], 1}, {t[1], 2}, {t[2] + 5, 3}};
    for (const auto& c : cases) {
        DialogHarness e;
        // The best score goes in before the dialog is opened, because the stars are checked
        // without any further input.
        setUser(UD_BEST_SCORE_BASE + 13, c.best);
        GameMainLevelPage* dialog = openDialog(e, 13);
        EXPECT_EQ(DialogLook::captionText(dialog, 5), "level 13");
        EXPECT_EQ(dialog->getStars(), c.stars) << "best " << c.best;
        // The stars fill in the order of blocks 9, 8, 10, not in block order, so two stars show
        // blocks 9 and 8.
        const int starBlocks[3] = {9, 8, 10};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(DialogHarness::visible(dialog, starBlocks[k]), k < c.stars) << "best " << c.best << " star " << k;
        EXPECT_EQ(DialogHarness::tag(), SCENE_LEVEL_START);
        // The map entered its tag first and the dialog then took over, so the map's tag must have
        // moved to the previous slot.
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_ePreSceneTag, SCENE_MAP);
        EXPECT_EQ(DialogHarness::layoutFaults(dialog), "");
    }
}

TEST(LevelStart, ItemsUnlockAtLevelsEightTwentyFiveAndTwentyNineWithTheirLockCaptions) {
    // Levels 7 and 8, and 24 and 25, stand on either side of an unlock. Level 90 shows that the
    // items stay open later on.
    const struct {
        int level;
        bool open[3];
    } cases[] = {{7, {false, false, false}}, {8, {true, false, false}}, {24, {true, false, false}},
                 {25, {true, true, false}},  {29, {true, true, true}},  {90, {true, true, true}}};
    // The three arrays run in parallel by item: the second item, for example, has touch block 18,
    // lock 14 and caption 22.
    const int touch[3] = {17, 18, 19}, lock[3] = {16, 14, 15}, caption[3] = {21, 22, 23};
    const char* captions[3] = {"level 8", "level 25", "level 29"};
    for (const auto& c : cases) {
        DialogHarness d;
        GameMainLevelPage* dialog = openDialog(d, c.level);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(DialogHarness::touchable(dialog, touch[i]), c.open[i])
                << "level " << c.level << " item " << i + 1;
            EXPECT_EQ(DialogHarness::visible(dialog, touch[i]), c.open[i]);
            EXPECT_EQ(DialogHarness::visible(dialog, lock[i]), !c.open[i]);
            EXPECT_EQ(DialogHarness::visible(dialog, caption[i]), !c.open[i]);
            // The caption text is compared for open items too: their caption block is hidden but
            // keeps its text.
            EXPECT_EQ(DialogLook::captionText(dialog, caption[i]), captions[i]);
        }
    }
}

TEST(LevelStart, AnItemTakesItsPriceWhileChosenAndTooFewGemsOpenTheShop) {
    DialogHarness d;
    GameMainLevelPage* dialog = openDialog(d, 30);
    // The gems are set after the dialog has opened, which works because the press looks at the
    // balance of that moment.
    setUser(UD_DIAMOND, 5);
    d.press(dialog, 17);
    EXPECT_TRUE(dialog->isItemSelected(1));
    EXPECT_EQ(user(UD_DIAMOND), 0);
    // The price leaves the balance as soon as the item is chosen, and GoldNum keeps the amount on
    // hold so that it can be given back. Here 5 gems become 0 with 5 on hold, and deselecting
    // reverses both.
    EXPECT_EQ(GameMainLevelPage::GoldNum, 5);
    EXPECT_TRUE(DialogHarness::visible(dialog, 24));
    EXPECT_EQ(labelText(dialog->getNodeIn(24)->getChildByTag(45)->getChildByTag(1)), "5");
    d.press(dialog, 17);  // deselecting is always possible and gives the price back
    EXPECT_FALSE(dialog->isItemSelected(1));
    EXPECT_EQ(user(UD_DIAMOND), 5);
    EXPECT_EQ(GameMainLevelPage::GoldNum, 0);
    EXPECT_FALSE(DialogHarness::visible(dialog, 24));
    // One gem below the price of 5: the choice is refused, nothing is taken, and the dialog stays
    // on the stage beneath the shop.
    setUser(UD_DIAMOND, 4);
    d.press(dialog, 17);
    EXPECT_FALSE(dialog->isItemSelected(1));
    EXPECT_EQ(user(UD_DIAMOND), 4);
    EXPECT_NE(d.h.top<GameShopPage>(), nullptr) << "four gems buy nothing: the shop comes up";
    EXPECT_TRUE(d.onStage(dialog));
}

TEST(LevelStart, TheCloseButtonGivesTheGemsOnHoldBackTheBackKeyDoesNot) {
    for (bool closeButton : {true, false}) {
        DialogHarness d;
        GameMainLevelPage* dialog = openDialog(d, 30);
        setUser(UD_DIAMOND, 30);
        d.press(dialog, 17);
        d.press(dialog, 19);
        // The first item costs 5 and the third 9, so 30 gems drop to 16 while both are chosen.
        ASSERT_EQ(user(UD_DIAMOND), 30 - 5 - 9);
        if (closeButton) d.press(dialog, 7);
        else d.back();
        EXPECT_FALSE(d.onStage(dialog));
        // The close button returns all 14 gems on hold; the back key closes the same dialog and
        // leaves the balance at 16.
        EXPECT_EQ(user(UD_DIAMOND), closeButton ? 30 : 16);
        EXPECT_EQ(DialogHarness::tag(), SCENE_MAP);
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_ePreSceneTag, SCENE_LEVEL_START);
    }
}

TEST(LevelStart, StartSpendsALifeOrWithNoneRefundsAndOpensTheLivesRefill) {
    {
        DialogHarness d;
        GameMainLevelPage* dialog = openDialog(d, 30);
        setUser(UD_LIFE, 3);
        // The highest level is set to 31 while the dialog is for level 30, so the check on
        // UD_MAP_LEVEL can tell which of the two is stored.
        setUser(UD_MAX_LEVEL, 31);
        setUser(UD_DIAMOND, 10);
        d.press(dialog, 18);
        d.press(dialog, 2);
        EXPECT_FALSE(d.onStage(dialog));
        EXPECT_EQ(user(UD_LIFE), 2);
        EXPECT_EQ(user(UD_MAP_LEVEL), 31);
        // Block 18 is the second item and costs 7, so 10 gems become 3, and starting the level
        // makes that final.
        EXPECT_EQ(user(UD_DIAMOND), 3) << "the chosen item is paid for";
        // The index here counts from zero, so 1 is the second item. The dialog's isItemSelected
        // counts from one, where 1 is the first item.
        EXPECT_TRUE(PlayContext::beforeToolSelected(1)) << "the level reads the chosen item";
        EXPECT_EQ(PlayServices::num(NUM_LEVEL), 30);
    }
    {
        DialogHarness d;
        GameMainLevelPage* dialog = openDialog(d, 30);
        setUser(UD_LIFE, 0);
        setUser(UD_DIAMOND, 20);
        d.press(dialog, 17);
        d.press(dialog, 18);
        // The two items cost 5 and 7, leaving 8 of 20 gems. With no life to spend, the start must
        // return those 12 gems before the refill page opens.
        ASSERT_EQ(user(UD_DIAMOND), 8);
        d.press(dialog, 2);
        // The refill page follows the closing dialog, so it gets frames of its own to come up.
        d.h.frames(40);
        EXPECT_FALSE(d.onStage(dialog));
        EXPECT_EQ(user(UD_DIAMOND), 20);
        EXPECT_EQ(user(UD_LIFE), 0);
        ASSERT_NE(d.h.top<RelifePage>(), nullptr);
        EXPECT_EQ(DialogHarness::tag(), SCENE_RELIFE);
    }
}

TEST(LevelStart, TheTargetPanelShowsEachKindOfTarget) {
    for (int kind = 1; kind <= 5; ++kind) {
        DialogHarness d;
        const int level = levelOfKind(kind);
        ASSERT_GT(level, 0) << "the pack has a level of target kind " << kind;
        GameMainLevelPage* dialog = openDialog(d, level);
        eng::Node* panel = dialog->getNodeIn(3);
        // The tags name the stored numbers the panel should show, in icon order: one for kinds 1
        // and 2, and one per colour target for kind 3.
        std::vector<int> tags;
        if (kind == 1) tags = {NUM_AIM_ICE};
        if (kind == 2) tags = {NUM_AIM_STONE};
        if (kind == 3)
            for (int k = 0; k < 6; ++k)
                if (PlayServices::num(NUM_AIM_COLOR1 + k) != -1) tags.push_back(NUM_AIM_COLOR1 + k);
        if (kind >= 4) {
            // Kinds 4 and 5 are shown by a single icon without a count, so there is no number to
            // compare and the loop moves on.
            ASSERT_EQ(panel->getChildren().size(), 1u) << "kind " << kind;
            EXPECT_EQ(panel->getChildByTag(TargetPanel::kIconTag)->getChildByTag(TargetPanel::kCountTag), nullptr);
            continue;
        }
        ASSERT_EQ(panel->getChildren().size(), tags.size()) << "kind " << kind << " level " << level;
        for (size_t i = 0; i < tags.size(); ++i) {
            // Icon tags run upwards from kIconTag in the same order as the collected numbers, so
            // the third colour target is found at kIconTag + 2.
            eng::Node* icon = panel->getChildByTag(TargetPanel::kIconTag + int(i));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(labelText(icon->getChildByTag(TargetPanel::kCountTag)),
                      std::to_string(PlayServices::num(tags[i])));
            // Neighbouring icons are 80 units apart however many there are. The first has no left
            // neighbour to measure against.
            if (i > 0)
                EXPECT_FLOAT_EQ(
                    icon->getPositionX() - panel->getChildByTag(TargetPanel::kIconTag + int(i) - 1)->getPositionX(),
                    80.f);
        }
    }
}

// ---- results --------------------------------------------------------------------------

namespace {

// Level 13 (stones) on the in-level page, with the score given.
bool playing(DialogHarness& d, int score = 0) {
    if (!d.openLevel(13)) return false;
    // The score is written once the level is ready, so it stands whatever starting the level
    // stored.
    PlayServices::saveNum(NUM_SCORE, score);
    return true;
}

// These are the star scores of whichever level was loaded last, so this has to be called after the
// level has been opened.
const int* thresholds() { return CFileManager::sharedFileManager()->m_starScore; }

}  // namespace

TEST(Results, TheCompleteBannerStaysThreePointTwoSecondsThenTheWinPageComes) {
    DialogHarness d;
    ASSERT_TRUE(playing(d));
    setUser(UD_LIFE, 5);
    d.h.mainPage()->createCompletePage();
    d.h.frames(1);
    ASSERT_NE(d.h.top<CompletePage>(), nullptr);
    // Together with the frame above this makes 181 frames, just short of the 192 that 3.2 s takes.
    // The next 20 carry it past that point.
    d.h.frames(60 * 3);  // 3.0 s: the banner is still on its way out
    EXPECT_NE(d.h.top<CompletePage>(), nullptr);
    EXPECT_TRUE(d.h.top<CompletePage>()->getTouchAreas().empty()) << "the banner takes no touches";
    d.h.frames(20);  // 3.33 s
    EXPECT_EQ(d.h.top<CompletePage>(), nullptr);
    EXPECT_NE(d.h.top<WinPage>(), nullptr);
}

TEST(Results, TheWinPageBurstsOnlyTheStarsTheScoreEarnedEachWithItsSound) {
    for (int stars = 0; stars <= 3; ++stars) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        // For no stars the score is one point short of the first threshold; otherwise it is
        // exactly the threshold of the last star earned, so the limits are checked as inclusive.
        const int score = stars == 0 ? thresholds()[0] - 1 : thresholds()[stars - 1];
        PlayServices::saveNum(NUM_SCORE, score);
        setUser(UD_BEST_SCORE_BASE + 13, 4321);
        // Opening the level may already have played effects. Clearing them leaves only the win
        // page's sounds to be counted below.
        DialogHarness::audio()->clearRequests();
        // The advert counter keeps running across tests, so the checks compare it with its value
        // here rather than with a fixed number.
        const int adverts = SmsHelper::advertsShown();
        auto* win = WinPage::create(d.h.mainPage());
        d.h.mainPage()->popup(win, 20);
        d.h.frames(30);  // 0.5 s: the second star's moment has come
        // At half a second at most two stars have burst, so a three-star win still reads 2 here
        // and reaches 3 only at the later check.
        EXPECT_EQ(win->burstsPlayed(), std::min(stars, 2)) << stars;
        EXPECT_EQ(SmsHelper::advertsShown(), adverts);
        d.h.frames(40);  // 1.17 s
        EXPECT_EQ(WinPage::m_piStarNum, stars);
        EXPECT_EQ(win->burstsPlayed(), stars);
        EXPECT_EQ(SmsHelper::advertsShown(), adverts + 1) << "the advert after a second";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(DialogHarness::visible(win, 2 + k), k < stars) << stars << " stars, star " << k;
            // Star k belongs to block 2 + k and to the sound numbered k + 1: the first star is
            // block 2 with Star_win_01. An earned star plays its sound exactly once, the others
            // not at all.
            const std::string sound = "music/Star_win_0" + std::to_string(k + 1) + ".ogg";
            const auto played = DialogHarness::audio()->playedEffects();
            EXPECT_EQ(std::count(played.begin(), played.end(), sound), k < stars ? 1 : 0) << sound;
        }
        EXPECT_EQ(DialogLook::captionText(win, 7), "Best score 4321");
        EXPECT_EQ(DialogLook::captionText(win, 5), std::to_string(score));
        EXPECT_EQ(DialogLook::captionText(win, 10), "Level complete");
        EXPECT_EQ(DialogHarness::layoutFaults(win), "");
        if (stars == 3) EXPECT_TRUE(d.shot("win-page.png"));
    }
}

TEST(Results, NextLevelAndPlayAgainLeaveForTheMapWithTheirFlags) {
    const struct {
        int block;
        bool next, again;
    } cases[] = {{6, true, false}, {8, false, true}};
    for (const auto& c : cases) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        auto* win = WinPage::create(d.h.mainPage());
        d.h.mainPage()->popup(win, 20);
        d.h.frames(40);
        d.press(win, c.block);
        // The harness's leave handler counts the call and removes the level page it is given, so
        // one press must produce exactly one leave.
        EXPECT_EQ(d.leaves, 1);
        // The two flags tell the map what to open next, and each button must set its own and leave
        // the other clear.
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_bOpenNextLevel, c.next);
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_bReopenLevel, c.again);
        EXPECT_TRUE(d.h.pages().empty()) << "the win page and the level are gone";
    }
}

TEST(Results, AWonLevelGivesBackTheLifeItCostUnlessLivesAreFull) {
    const struct { int before, after; } cases[] = {{4, 5}, {0, 1}, {5, 5}};
    for (const auto& c : cases) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        setUser(UD_LIFE, c.before);
        // The life is given back by createWinPage, before any frame runs. Tests that create
        // WinPage directly and pop it up do not go through this step.
        d.h.mainPage()->createWinPage();
        EXPECT_EQ(user(UD_LIFE), c.after) << c.before;
    }
}

namespace {
FuhuoPage* revivePage(DialogHarness& d) {
    auto* page = FuhuoPage::create(d.h.mainPage());
    d.h.mainPage()->popup(page, 20);
    // The opening has to finish before the page is pressed. Callers write the item stock, the
    // revive count and the score before coming here.
    d.h.frames(40);
    return page;
}
}  // namespace

TEST(Results, TheReviveOffersTheItemOrGemsAndTheVideoOnlyOnTheFirstOffer) {
    // The first two cases are a first offer, without and with the item in stock. The last two come
    // after earlier offers, where the video is withdrawn whatever the stock.
    const struct {
        int owned, reviveCount;
        bool item, video;
    } cases[] = {{0, 0, false, true}, {2, 0, true, true}, {0, 1, false, false}, {1, 5, true, false}};
    for (const auto& c : cases) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        setUser(UD_TOOL_BASE + 4, c.owned);
        setUser(UD_REVIVE_COUNT, c.reviveCount);
        FuhuoPage* page = revivePage(d);
        // Showing the offer is what counts it, before the player has pressed anything.
        EXPECT_EQ(user(UD_REVIVE_COUNT), c.reviveCount + 1);
        EXPECT_EQ(page->itemOffered(), c.item);
        // Blocks 3 and 4 exclude each other: the item takes the place of the gem purchase while at
        // least one is owned.
        EXPECT_EQ(DialogHarness::touchable(page, 3), c.item);
        EXPECT_EQ(DialogHarness::touchable(page, 4), !c.item);
        EXPECT_EQ(DialogHarness::visible(page, 4), !c.item);
        EXPECT_EQ(page->videoOffered(), c.video);
        EXPECT_EQ(DialogHarness::touchable(page, 6), c.video);
        EXPECT_TRUE(DialogHarness::visible(page, 6)) << "a used video shows greyed";
        EXPECT_TRUE(DialogHarness::touchable(page, 2));
        EXPECT_EQ(DialogLook::captionText(page, 7), "Get Moves");
        if (!c.item) EXPECT_EQ(DialogLook::captionText(page, 4), "+5 moves for 9 gems");
        if (c.item) EXPECT_EQ(labelText(page->getNodeIn(3)->getChildByTag(1)), std::to_string(c.owned));
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
        if (c.video) {
            // The video is asked of the activity under the waiting page; the
            // offer stays until the answer pays.
            d.press(page, 6);
            EXPECT_TRUE(d.onStage(page));
            ASSERT_NE(LoadingPage::getCurrent(), nullptr);
            EXPECT_EQ(LoadingPage::getCurrent()->getKind(), 1);
            bridge::resetDesktopSettings();
        }
    }
}

TEST(Results, AGemReviveNeedsNineGemsAndEightOpenTheShop) {
    for (int gems : {9, 8}) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        setUser(UD_TOOL_BASE + 4, 0);
        setUser(UD_DIAMOND, gems);
        // Halfway between the first and second thresholds, so the star bar must round down to one
        // star. With 1000 and 2000, for example, the score would be 1500.
        PlayServices::saveNum(NUM_SCORE, thresholds()[0] + (thresholds()[1] - thresholds()[0]) / 2);
        FuhuoPage* page = revivePage(d);
        EXPECT_EQ(DialogLook::starBarStars(page, 10), 1);
        // The picture is taken before the press, since a paid revive closes the page.
        if (gems == 9) EXPECT_TRUE(d.shot("revive-page.png"));
        d.press(page, 4);
        if (gems == 9) {
            EXPECT_FALSE(d.onStage(page));
            EXPECT_EQ(user(UD_DIAMOND), 0);
        } else {
            EXPECT_TRUE(d.onStage(page));
            EXPECT_EQ(user(UD_DIAMOND), 8);
            EXPECT_NE(d.h.top<GameShopPage>(), nullptr);
        }
    }
}

TEST(Results, TheStarBarsOfTheReviveAndFailurePagesShowOnlyEarnedStars) {
    for (int stars = 0; stars <= 3; ++stars) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        // Apart from the zero case, the score is exactly the threshold of the last earned star,
        // where an exclusive comparison would show one star too few.
        const int score = stars == 0 ? 0 : thresholds()[stars - 1];
        PlayServices::saveNum(NUM_SCORE, score);
        FuhuoPage* page = revivePage(d);
        EXPECT_EQ(DialogLook::starBarStars(page, 10), stars) << "revive, score " << score;
        auto* failed = FailedPage::create(d.h.mainPage());
        // The failure page takes the place of the revive page, as both are judged on the same
        // stored score. The star bar is block 10 on the first and block 6 on the second.
        page->replaceBy(failed, 20);
        d.h.frames(40);
        EXPECT_EQ(DialogLook::starBarStars(failed, 6), stars) << "failure, score " << score;
    }
}

TEST(Results, TheFailurePageTicksMetTargetsAndShowsTheOthersProgressInRed) {
    DialogHarness d;
    // Two colour targets are needed, so that one can be met while the other is still short.
    const int level = levelOfKind(3, 2);
    ASSERT_GT(level, 0);
    ASSERT_TRUE(d.openLevel(level));
    std::vector<int> colours;
    for (int k = 0; k < 6; ++k)
        if (PlayServices::num(NUM_AIM_COLOR1 + k) != -1) colours.push_back(NUM_AIM_COLOR1 + k);
    ASSERT_GE(colours.size(), 2u) << "level " << level;
    // The full amount is read before the stored number is overwritten below. That number counts
    // down to zero as the target is met.
    const int total = PlayServices::num(colours[1]);
    PlayServices::saveNum(NUM_SCORE, thresholds()[0] / 2);
    PlayServices::saveNum(colours[0], 0);                              // met
    // Three are collected when the target is larger than three: of 20, 17 remain and the page
    // should read "3/20". A target of three or fewer keeps one remaining, so 3 reads "2/3" and the
    // target stays unmet.
    PlayServices::saveNum(colours[1], total - 3 > 0 ? total - 3 : 1);  // a little done
    auto* failed = FailedPage::create(d.h.mainPage());
    d.h.mainPage()->popup(failed, 20);
    d.h.frames(40);
    eng::Node* panel = failed->getNodeIn(3);
    eng::Node* first = panel->getChildByTag(TargetPanel::kIconTag)->getChildByTag(TargetPanel::kCountTag);
    ASSERT_NE(first, nullptr);
    // The tick and the count share one tag, so the node's type tells them apart: a label would
    // mean that a number is still shown.
    EXPECT_EQ(dynamic_cast<eng::Label*>(first), nullptr) << "a met target shows the tick picture";
    eng::Node* second = panel->getChildByTag(TargetPanel::kIconTag + 1)->getChildByTag(TargetPanel::kCountTag);
    auto* red = dynamic_cast<eng::Label*>(second);
    ASSERT_NE(red, nullptr);
    const int left = total - 3 > 0 ? total - 3 : 1;
    EXPECT_EQ(red->getString(), std::to_string(total - left) + "/" + std::to_string(total));
    EXPECT_EQ(red->getTextColor().r, 255);
    EXPECT_EQ(red->getTextColor().g, 0);
    EXPECT_EQ(DialogLook::captionText(failed, 8), "Out of moves");
    EXPECT_EQ(DialogHarness::layoutFaults(failed), "");
    EXPECT_TRUE(d.shot("failure-page.png"));
}

TEST(Results, RetryAndMapLeaveTheFailedLevelRetryReopensItsDialog) {
    for (int block : {7, 2}) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        auto* failed = FailedPage::create(d.h.mainPage());
        d.h.mainPage()->popup(failed, 20);
        d.h.frames(40);
        d.press(failed, block);
        EXPECT_EQ(d.leaves, 1);
        // Block 7 retries and asks the map to reopen the level's dialog. Block 2 goes back to the
        // map with that flag clear.
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_bReopenLevel, block == 7);
        EXPECT_FALSE(d.onStage(failed));
    }
}

// ---- lives refill -------------------------------------------------------------------

TEST(Relife, ALifeCostsNineGemsTooFewOpenTheShopAndFullLivesCostNothing) {
    // Nine gems are just enough and eight just too few. Eight lives, more than the usual five, are
    // neither cut back nor charged for.
    const struct {
        int lives, gems, livesAfter, gemsAfter;
        bool shop;
    } cases[] = {
        {3, 9, 4, 0, false}, {0, 30, 1, 21, false}, {3, 8, 3, 8, true}, {5, 20, 5, 20, false}, {8, 20, 8, 20, false}};
    for (const auto& c : cases) {
        DialogHarness d;
        d.openMap();
        setUser(UD_LIFE, c.lives);
        setUser(UD_DIAMOND, c.gems);
        auto* page = d.show(RelifePage::create(), 10);
        EXPECT_EQ(DialogHarness::tag(), SCENE_RELIFE);
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
        EXPECT_EQ(DialogLook::captionText(page, 6), c.lives < 5 ? "You have " + std::to_string(c.lives) + " of 5 lives"
                                                                : std::string("Your lives are full"));
        d.press(page, 2);
        // The refill closes in all five cases, including the one where too few gems open the shop
        // instead.
        EXPECT_FALSE(d.onStage(page)) << c.lives << " lives, " << c.gems << " gems";
        EXPECT_EQ(user(UD_LIFE), c.livesAfter);
        EXPECT_EQ(user(UD_DIAMOND), c.gemsAfter);
        EXPECT_EQ(d.h.top<GameShopPage>() != nullptr, c.shop);
    }
}

TEST(Relife, TheBackKeyClosesItOnlyWhileItIsCurrent) {
    DialogHarness d;
    d.openMap();
    auto* page = d.show(RelifePage::create(), 10);
    // The tag is changed by hand while the page is still on top, so the first back key must be
    // ignored because of the tag alone.
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_SHOP;  // something above it has the key
    d.back();
    EXPECT_TRUE(d.onStage(page));
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_RELIFE;
    d.back();
    EXPECT_FALSE(d.onStage(page));
    EXPECT_EQ(DialogHarness::tag(), SCENE_MAP);
}

// ---- pause, settings and small dialogs -----------------------------------------------

TEST(Switches, SoundAndMusicSwitchesStoreTheirFlagsOnBothPages) {
    for (bool pause : {true, false}) {
        DialogHarness d;
        UIPage* page;
        if (pause) {
            // The pause page is created with the level's page, so it needs a level in play, while
            // the settings page is shown over the map.
            ASSERT_TRUE(playing(d));
            page = d.show(PausePage::create(d.h.mainPage()), 10);
            EXPECT_EQ(DialogHarness::tag(), SCENE_PAUSE);
        } else {
            d.openMap();
            page = d.show(SettingPage::create(), 10);
            EXPECT_EQ(DialogHarness::tag(), SCENE_SETTING);
        }
        SoundEffectManager* sound = SoundEffectManager::getInstance();
        // Each switch is a pair of blocks, 2 and 3 for sound, 4 and 5 for music. Only the block
        // for the current state takes touches.
        EXPECT_TRUE(DialogHarness::touchable(page, 2));
        EXPECT_FALSE(DialogHarness::touchable(page, 3));
        d.press(page, 2);
        // The stored flags say "off", so 1 means silent. The stored value and the manager's
        // soundClosed must change together.
        EXPECT_EQ(user(UD_SOUND_OFF), 1);
        EXPECT_TRUE(sound->soundClosed);
        EXPECT_TRUE(DialogHarness::touchable(page, 3));
        EXPECT_FALSE(DialogHarness::visible(page, 2));
        EXPECT_EQ(DialogLook::captionText(page, 10), "Sound: off");
        d.press(page, 3);
        EXPECT_EQ(user(UD_SOUND_OFF), 0);
        EXPECT_FALSE(sound->soundClosed);
        d.press(page, 4);
        EXPECT_EQ(user(UD_MUSIC_OFF), 1);
        EXPECT_TRUE(DialogHarness::touchable(page, 5));
        EXPECT_EQ(DialogLook::captionText(page, 11), "Music: off");
        d.press(page, 5);
        EXPECT_EQ(user(UD_MUSIC_OFF), 0);
        EXPECT_TRUE(DialogHarness::touchable(page, 4));
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
    }
}

TEST(Switches, MusicOffOnTheMapAndOnAgainInALevelPlaysTheLevelsMusic) {
    DialogHarness d;
    d.openMap();
    // A track has to be playing before the switch is used, so that switching off has something to
    // pause.
    CMusic::getTarget()->PlayMusic("music/game_map_music.mp3", true);
    auto* settings = d.show(SettingPage::create(), 10);
    d.press(settings, 4);
    // Switching off pauses the track rather than dropping it, which is what lets the same page
    // resume it later.
    EXPECT_TRUE(DialogHarness::audio()->musicPaused());
    d.press(settings, 7);
    // Closing the stage keeps the player data and the audio device, so the level starts with music
    // switched off and the map's track still paused.
    d.closeStage();  // the map makes way for the level
    ASSERT_TRUE(playing(d));
    auto* pause = d.show(PausePage::create(d.h.mainPage()), 10);
    d.press(pause, 5);
    // Switching on in the level must start the level's track, not resume the map's paused one.
    EXPECT_EQ(DialogHarness::audio()->currentMusic(), "music/game_music.ogg");
    EXPECT_FALSE(DialogHarness::audio()->musicPaused());
    // Off and on again on the same page resumes what was playing.
    d.press(pause, 4);
    d.press(pause, 5);
    EXPECT_EQ(DialogHarness::audio()->currentMusic(), "music/game_music.ogg");
    EXPECT_FALSE(DialogHarness::audio()->musicPaused());
    // Held closed since launch: the page's own music starts.
    SoundEffectManager::getInstance()->musicClosed = true;
    // The stored flag and the manager's closed state are set by hand to match a launch with music
    // already off.
    setUser(UD_MUSIC_OFF, 1);
    d.h.frames(1);
    // The settings page is opened above the pause page with a level underneath. It still starts
    // the map's track, because the choice follows the page that is pressed.
    auto* settings2 = d.show(SettingPage::create(), 30);
    d.press(settings2, 5);
    EXPECT_EQ(DialogHarness::audio()->currentMusic(), "music/game_map_music.ogg");
    EXPECT_FALSE(SoundEffectManager::getInstance()->musicClosed);
}

TEST(Pause, QuitKeepsTheLifeSpentResumeAndTheBackKeyReturnToTheLevel) {
    // Blocks 6 and 7 both leave the level and block 8 resumes it. The -1 stands for the back key,
    // which must behave like block 8.
    const struct {
        int block;
        bool quits;
    } cases[] = {{6, true}, {7, true}, {8, false}, {-1, false}};
    for (const auto& c : cases) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        setUser(UD_LIFE, 2);
        auto* pause = d.show(PausePage::create(d.h.mainPage()), 10);
        if (c.block < 0) d.back();
        else d.press(pause, c.block);
        EXPECT_FALSE(d.onStage(pause)) << c.block;
        EXPECT_EQ(d.leaves, c.quits ? 1 : 0) << c.block;
        // Two lives stay two on both ways out: leaving neither refunds the life spent on the level
        // nor takes another.
        EXPECT_EQ(user(UD_LIFE), 2);
        if (!c.quits) {
            EXPECT_EQ(DialogHarness::tag(), SCENE_GAME);
            EXPECT_TRUE(d.h.mainPage()->isTouchEnabled()) << "the level takes touches again";
        }
    }
}

TEST(Settings, CloseAndTheBackKeyReturnToTheMap) {
    for (bool key : {false, true}) {
        DialogHarness d;
        d.openMap();
        auto* page = d.show(SettingPage::create(), 10);
        if (key) d.back();
        else d.press(page, 7);
        EXPECT_FALSE(d.onStage(page));
        EXPECT_EQ(DialogHarness::tag(), SCENE_MAP);
    }
}

TEST(Confirm, TheRootLayersQuestionAnswersYesOrNoOnceAndCloses) {
    // The root layer's question is shown through what is installed here, so this has to come
    // before the first call to showConfirmPage on the layer.
    showConfirmPage::install();
    for (int block : {2, 3}) {
        DialogHarness d;
        d.openMap();
        // The page gets only a raw pointer to this struct, so it must stay alive until the answer
        // has come. Calls are counted so that a second answer would be noticed.
        struct Answer {
            int calls = 0;
            bool ok = false;
        } answer;
        UILayer::getCurrent()->showConfirmPage(
            String("Leave the level? The life you spent on it stays spent."),
            [](void* ctx, bool ok) {
                auto* a = static_cast<Answer*>(ctx);
                ++a->calls;
                a->ok = ok;
            },
            &answer);
        d.h.frames(40);
        auto* page = d.h.top<showConfirmPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(DialogLook::captionText(page, 2), "Yes");
        EXPECT_EQ(DialogLook::captionText(page, 3), "No");
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
        d.press(page, block);
        EXPECT_EQ(answer.calls, 1);
        // Block 2 is "Yes" and must report true; block 3 is "No" and must report false.
        EXPECT_EQ(answer.ok, block == 2);
        EXPECT_EQ(d.h.top<showConfirmPage>(), nullptr);
    }
}

TEST(Gift, TheFirstGiftMustBeOpenedLaterOnesMayBeClosed) {
    for (int seen : {0, 1}) {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        // The flag is written before the page is created, since it decides whether the close
        // button and the pointing hand are there from the start.
        setUser(UD_ADS_SEEN, seen);
        auto* gift = d.show(ADsPage::create(d.h.mainPage()), 20);
        EXPECT_EQ(DialogHarness::touchable(gift, 2), seen == 1);
        EXPECT_EQ(DialogHarness::visible(gift, 2), seen == 1);
        EXPECT_EQ(gift->getChildByTag(ADsPage::kHandTag) != nullptr, seen == 0) << "the hand points at the first gift";
        // The close button is pressed in both cases. On the first gift its block takes no touches,
        // so the press must change nothing.
        d.press(gift, 2);
        if (seen == 1) {
            EXPECT_FALSE(d.onStage(gift));
            continue;
        }
        EXPECT_TRUE(d.onStage(gift)) << "no way round the first gift";
        d.press(gift, 3);
        EXPECT_TRUE(gift->isOpening());
        EXPECT_EQ(gift->getChildByTag(ADsPage::kHandTag), nullptr);
        // After a second and a half the opening has run out: the page removes itself and the gift
        // is marked as seen, so the next one can be closed.
        d.h.frames(90);
        EXPECT_FALSE(d.onStage(gift));
        EXPECT_EQ(user(UD_ADS_SEEN), 1);
    }
}

TEST(Rating, RateAsksTheStoreLaterAndCloseJustClose) {
    const struct { int block, asked; } cases[] = {{2, 1}, {3, 0}, {4, 0}};
    for (const auto& c : cases) {
        DialogHarness d;
        d.openMap();
        // The count of store requests carries over between cases, so only its growth is compared:
        // one for block 2, none for blocks 3 and 4.
        const int before = CommentPage::ratingsAsked();
        auto* page = d.show(CommentPage::create(), 10);
        d.h.frames(60);  // its parts have slid into place
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
        d.press(page, c.block);
        EXPECT_FALSE(d.onStage(page));
        EXPECT_EQ(CommentPage::ratingsAsked(), before + c.asked);
    }
}

TEST(Gallery, LevelStartDialogsAsAPlayerSeesThem) {
    const struct {
        int level, best;
        const char* file;
    } shots[] = {{13, 1, "level-start-13.png"}, {30, 0, "level-start-30.png"}};
    for (const auto& s : shots) {
        DialogHarness d;
        // The star scores must be loaded before the best score is taken from them. The best field
        // is just a switch here: nonzero means the second threshold, so level 13 is pictured with
        // two stars.
        CFileManager::sharedFileManager()->getLevelData(s.level);
        setUser(UD_BEST_SCORE_BASE + s.level, s.best ? CFileManager::sharedFileManager()->m_starScore[1] : 0);
        setUser(UD_DIAMOND, 20);
        GameMainLevelPage* dialog = openDialog(d, s.level);
        // Choosing the second item puts its selected state and its price into the picture, paid
        // from the 20 gems set above.
        if (s.level == 30) d.press(dialog, 18);
        EXPECT_EQ(DialogHarness::layoutFaults(dialog), "");
        EXPECT_TRUE(d.shot(s.file));
    }
    for (int which = 0; which < 4; ++which) {
        DialogHarness d;
        d.openMap();
        UIPage* page = nullptr;
        if (which == 0) page = d.show(RelifePage::create(), 10);
        if (which == 1) page = d.show(SettingPage::create(), 10);
        if (which == 2) page = d.show(CommentPage::create(), 10);
        if (which == 3) {
            showConfirmPage::install();
            UILayer::getCurrent()->showConfirmPage(
                String("Leave the game?"), [](void*, bool) {}, nullptr);
            // The question comes up through the root layer instead of the harness's show, so its
            // opening frames are run here and the page is then found as the topmost one.
            d.h.frames(40);
            page = d.h.top<UIPage>();
        }
        // The extra frames let parts that slide in come to rest before the layout is checked and
        // the picture taken.
        d.h.frames(90);
        EXPECT_EQ(DialogHarness::layoutFaults(page), "");
        static const char* names[4] = {"relife.png", "settings.png", "rating.png", "confirm.png"};
        EXPECT_TRUE(d.shot(names[which]));
    }
    {
        DialogHarness d;
        ASSERT_TRUE(playing(d));
        EXPECT_TRUE(d.shot("level-13.png"));
        auto* pause = d.show(PausePage::create(d.h.mainPage()), 10);
        EXPECT_TRUE(d.shot("pause.png"));
        // The pause page is taken off directly, so that it does not appear beneath the gift in the
        // next picture.
        pause->removeFromParent();
        // An unseen gift is pictured with its pointing hand and without a close button.
        setUser(UD_ADS_SEEN, 0);
        d.show(ADsPage::create(d.h.mainPage()), 20);
        EXPECT_TRUE(d.shot("gift.png"));
    }
}
