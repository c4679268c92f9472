// The title page and the world map through the real game, headless: the
// launch, the first run's direct start, the map's icon, taps, swipes, stars,
// the icon's walk and the map gift, culling, the flags the result pages
// leave, the back key, and damaged tile maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scroll/ScrollView.h"
#include "engine/text/Label.h"
#include "models/UIData.h"
#include "pages/dialogs/CommentPage.h"
#include "pages/level/GameMainLevelPage.h"
#include "pages/level/LeaveLevel.h"
#include "pages/level/MainPage.h"
#include "pages/map/GameMainPage.h"
#include "pages/map/LevelItem.h"
#include "pages/map/MapSeams.h"
#include "pages/start/GameStartPage.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "scenario/LiveGame.h"
#include "scenario/Runner.h"
#include "time/TimeSystem.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

using namespace KITE_GAME_LIB;
namespace fs = std::filesystem;

namespace {

// Plays the real game in each test. Scripts drive it through the runner, and what they print is
// compared as text; for the rest the tests look directly at the pages and at the shared player
// data. Most of them begin with toMap, which gets past the first run and gives access to the map
// page.
class MapFlow : public ::testing::Test {
protected:
    void SetUp() override { start(TILEGAME_TEST_ASSETS); }
    // The runner works on the game, so it goes first. The exit request is cleared separately
    // because the title page test leaves it set, and it would still be set for the next test.
    void TearDown() override {
        runner.reset();
        game.reset();
        clearExitRequest();
    }
    // Can be called again within a test to begin afresh, as the table tests do for each case. The
    // old game is destroyed before the new one is built; a plain assignment would build the new
    // one first, and two games would then share the same singletons.
    void start(const std::string& assets) {
        runner.reset();
        game.reset();
        game = std::make_unique<scenario::LiveGame>(assets, "");
        runner = std::make_unique<scenario::Runner>(*game, out);
    }
    // Runs script lines; the lines they printed.
    std::string run(const std::string& script) {
        // Empties the buffer, so the returned text holds only this script's output and can be
        // compared whole.
        out.str("");
        std::istringstream in(script);
        scenario::Failure failure;
        EXPECT_TRUE(runner->run(in, failure)) << failure.line << ": " << failure.reason << "\n" << script;
        return out.str();
    }
    UILayer* root() { return UILayer::getCurrent(); }
    // The last child of the container is the page on top. Null means either that there is no page
    // or that the top one is of another type, so a test expecting null says only that this kind of
    // page is not on top.
    template <class T>
    T* top() {
        auto& pages = root()->getPageContainer()->getChildren();
        return pages.empty() ? nullptr : dynamic_cast<T*>(pages.back());
    }
    CUserDataCenter* ud() { return CUserDataCenter::sharedUserDataCenter(); }
    // First run: play starts level 1; leaving it opens the map with the
    // player data `before` sets up.
    GameMainPage* toMap(const std::function<void()>& before = {}) {
        // The 30 frames let the title page become ready for touches, and the 100 after the press
        // cover the loading text and the change to level 1. The fixed seed keeps runs alike.
        run("seed 1\nframes 30\npress 1\nframes 100\n");
        MainPage* level = root() ? root()->m_pMainPage : nullptr;
        // Not a fatal assertion, because gtest allows those only in functions returning void. Null
        // is returned instead, and the callers assert on it.
        EXPECT_NE(level, nullptr);
        if (!level) return nullptr;
        // Runs while the level is open and before the map exists, so the map finds this data when
        // it is built. Set before the launch, it would already be there for the title page, whose
        // play button leads straight to level 1 only on a first run.
        if (before) before();
        leaveLevelToMap(level);
        run("frames 10\n");
        return GameMainPage::current();
    }

    // Members are destroyed in reverse order, so the runner goes before the game and the output
    // stream it was given.
    std::ostringstream out;
    std::unique_ptr<scenario::LiveGame> game;
    std::unique_ptr<scenario::Runner> runner;
};

}  // namespace

TEST_F(MapFlow, TitleFirstThenLevelOneOnTheFirstRunThenTheMap) {
    EXPECT_EQ(run("frames 1\npages\n"), "GameStartPage 11 1\n");
    EXPECT_EQ(ud()->getIntData(UD_LIFE), 5);
    // The play button takes a touch once the page is ready; the loading text shows, then level 1.
    run("frames 30\npress 1\nframes 2\n");
    ASSERT_NE(top<GameStartPage>(), nullptr);
    ASSERT_NE(top<GameStartPage>()->getNodeIn(3), nullptr);
    EXPECT_TRUE(top<GameStartPage>()->getNodeIn(3)->isVisible());
    run("frames 100\n");
    EXPECT_EQ(run("pages\n"), "MainPage 10 5\n");
    EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_LEVEL), 1);
    // Starting the level took one of the five lives. The later trip from the title to the map
    // takes none, so the count is still 4 at the end.
    EXPECT_EQ(ud()->getIntData(UD_LIFE), 4);
    EXPECT_EQ(ud()->getIntData(UD_MAP_LEVEL), ud()->getIntData(UD_MAX_LEVEL));
    leaveLevelToMap(root()->m_pMainPage);
    EXPECT_EQ(run("frames 10\npages\n"), "GameMainPage 0 2\n");
    // Back to the title, and play again: the map this time, no life spent.
    EXPECT_EQ(run("back\nframes 10\npages\n"), "GameStartPage 11 1\n");
    EXPECT_EQ(run("frames 30\npress 1\nframes 100\npages\n"), "GameMainPage 0 2\n");
    EXPECT_EQ(ud()->getIntData(UD_LIFE), 4);
    // The title page's back key is the platform's exit.
    run("back\nframes 10\n");
    // The first back only leads from the map to the title. The exit is requested by the second
    // one, pressed on the title page itself.
    EXPECT_FALSE(exitRequested());
    run("back\n");
    EXPECT_TRUE(exitRequested());
}

// A game started after another one in the same process is a fresh start:
// its first play is level 1 again, not the level after the last game's.
TEST_F(MapFlow, AGameStartedAfterAnotherInTheSameProcessStartsFromLevelOne) {
    ASSERT_NE(toMap(), nullptr);
    ASSERT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_LEVEL), 1);
    start(TILEGAME_TEST_ASSETS);
    run("seed 1\nframes 30\npress 1\nframes 100\n");
    ASSERT_NE(root(), nullptr);
    EXPECT_NE(root()->m_pMainPage, nullptr);
    EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_LEVEL), 1);
    EXPECT_EQ(top<CommentPage>(), nullptr);
}

TEST_F(MapFlow, AFreshPlayerStandsOnLevelOneAndOnlyItAnswers) {
    GameMainPage* map = toMap();
    ASSERT_NE(map, nullptr);
    // Items exist for locked levels too, so the full 120 are there even for a player who has
    // reached only the first.
    EXPECT_EQ(map->getLevelCount(), 120);
    EXPECT_EQ(run("map\n"), "icon=1 max=1 offset=0 visible=1,2 gift=0\n");
    // The chest is closed: block 16 neither shown nor touchable.
    const auto& areas = map->getTouchAreas();
    EXPECT_EQ(std::find(areas.begin(), areas.end(), 16), areas.end());
    EXPECT_FALSE(map->getNodeIn(16)->isVisible());
    // Five frames are enough for a dialog to open, as the same wait after tapping level 1 shows,
    // so finding none here means that the tap was ignored.
    run("tap-level 2\nframes 5\n");
    EXPECT_EQ(top<GameMainLevelPage>(), nullptr);
    EXPECT_FALSE(map->isPopupOpen());
    run("tap-level 1\nframes 5\n");
    EXPECT_NE(top<GameMainLevelPage>(), nullptr);
    EXPECT_TRUE(map->isPopupOpen());
    // Locked buttons show no number; the open one does.
    auto* locked = dynamic_cast<LevelItem*>(map->getLevelItem(2));
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_FALSE(dynamic_cast<LevelItem*>(map->getLevelItem(1))->isLocked());
}

TEST_F(MapFlow, ASwipeOpensNothingAndATapThatWobblesStillDoes) {
    GameMainPage* map = toMap();
    ASSERT_NE(map, nullptr);
    eng::Vec2 p;
    std::string why;
    // Asks the running game where the button is, so the test does not depend on the map's layout.
    // On failure, why holds the reason.
    ASSERT_TRUE(game->levelOnScreen(1, p, why)) << why;
    const int x = int(p.x), y = int(p.y);
    // 30 units up and back down: the map follows, nothing opens.
    run("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " + std::to_string(y + 30) +
        "\nframes 30\n");
    EXPECT_EQ(top<GameMainLevelPage>(), nullptr);
    // The position is looked up again because the drag may have left the map scrolled, and the old
    // coordinates could miss the button.
    ASSERT_TRUE(game->levelOnScreen(1, p, why));
    run("drag " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " " + std::to_string(int(p.x)) + " " +
        std::to_string(int(p.y) + 8) + "\nframes 5\n");
    // A drag of 8 units still counts as a tap, while the 30 above counted as a swipe, so the limit
    // lies between the two.
    EXPECT_NE(top<GameMainLevelPage>(), nullptr);
}

TEST_F(MapFlow, StarsUnderEveryWonLevel) {
    GameMainPage* map = toMap([&] {
        ud()->saveData(UD_MAX_LEVEL, 5);
        ud()->saveData(UD_MAP_LEVEL, 5);
        // Best scores are stored under a base key plus the level number, so base + 1 belongs to
        // level 1. A score of 1 is the smallest above zero, and 99999999 is enough for three
        // stars.
        ud()->saveData(UD_BEST_SCORE_BASE + 1, 1);
        ud()->saveData(UD_BEST_SCORE_BASE + 2, 99999999);
        ud()->saveData(UD_BEST_SCORE_BASE + 3, LevelItem::starsFor(3, 99999999) ? 0 : 0);
    });
    ASSERT_NE(map, nullptr);
    // Level 1's stars are computed by starsFor, so the expectation follows the level's own
    // thresholds. Level 5 is the newest open level, unlocked but without a score; level 6 lies
    // beyond the maximum of 5 and is locked.
    const struct {
        int level, stars;
        bool locked;
    } cases[] = {{1, LevelItem::starsFor(1, 1), false}, {2, 3, false}, {3, 0, false}, {5, 0, false}, {6, 0, true}};
    for (const auto& c : cases) {
        auto* item = dynamic_cast<LevelItem*>(map->getLevelItem(c.level));
        ASSERT_NE(item, nullptr) << c.level;
        EXPECT_EQ(item->getStarCount(), c.stars) << c.level;
        // Checks the star nodes actually attached as well as the number the item reports, so the
        // two cannot drift apart.
        EXPECT_EQ(static_cast<int>(item->getStarNode()->getChildrenCount()), c.stars) << c.level;
        EXPECT_EQ(item->isLocked(), c.locked) << c.level;
    }
    // A won level with a low score still earns no star it did not reach.
    EXPECT_EQ(LevelItem::starsFor(2, 0), 0);
    // The first 13 characters are the icon and maximum fields with the space after them. The rest
    // depends on how far the map has scrolled.
    EXPECT_EQ(run("map\n").substr(0, 13), "icon=5 max=5 ");
}

TEST_F(MapFlow, TheIconWalksToANewlyUnlockedLevelAndFromLevelEightChargesAGift) {
    // With a maximum of 5 the icon walks from 4 to 5 and earns nothing. With 9 it walks from 8 to
    // 9, and leaving level 8 is what charges the gift.
    const struct {
        int max;
        int gifts;
    } cases[] = {{5, 0}, {9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        start(TILEGAME_TEST_ASSETS);
        GameMainPage* map = toMap([&] {
            ud()->saveData(UD_MAX_LEVEL, c.max);
            ud()->saveData(UD_MAP_LEVEL, c.max - 1);
            ud()->saveData(UD_MAP_GIFT, 0);
        });
        ASSERT_NE(map, nullptr);
        // Both values are saved as soon as the map opens, while the icon still has its walk ahead,
        // so the stored level runs ahead of getIconLevel for a while.
        EXPECT_EQ(ud()->getIntData(UD_MAP_LEVEL), c.max);
        EXPECT_EQ(ud()->getIntData(UD_MAP_GIFT), c.gifts);
        // It waits a second on the old level (10 frames went by already) ...
        run("frames 40\n");
        // At 60 frames a second, 10 + 40 = 50 frames fall inside the first second. The next 80
        // make 130, past the 120 needed for the wait and the walk together.
        EXPECT_EQ(map->getIconLevel(), c.max - 1);
        // ... walks for a second, and jumps on the new one.
        run("frames 80\n");
        EXPECT_EQ(map->getIconLevel(), c.max);
        run("frames 40\n");
        EXPECT_EQ(map->getIconLevel(), c.max);
        const auto& areas = map->getTouchAreas();
        // Block 16 is in the touch list only when a gift is waiting, so it must be absent for
        // maximum 5 and present for maximum 9.
        EXPECT_EQ(std::find(areas.begin(), areas.end(), 16) != areas.end(), c.gifts > 0);
    }
}

TEST_F(MapFlow, OpeningTheMapGiftSpendsItAndCreditsThroughTheReceivePage) {
    GameMainPage* map = toMap([&] {
        ud()->saveData(UD_MAX_LEVEL, 10);
        // Equal to the maximum, so no walk starts and the preset gift is the only one involved.
        ud()->saveData(UD_MAP_LEVEL, 10);
        ud()->saveData(UD_MAP_GIFT, 1);
    });
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getNodeIn(20)->isVisible());
    run("press 16\nframes 120\n");
    EXPECT_EQ(ud()->getIntData(UD_MAP_GIFT), 0);
    EXPECT_NE(run("pages\n").find("ReceivePage"), std::string::npos);
    EXPECT_FALSE(map->getNodeIn(20)->isVisible());
}

namespace {

// A node's drawn rectangle on the screen (design units, y up).
eng::Rect screenRect(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    const eng::Vec2 a = n->convertToWorldSpace(eng::Vec2(0, 0)),
                    b = n->convertToWorldSpace(eng::Vec2(s.width, s.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const eng::Rect& in, const eng::Rect& out) {
    return in.minX() >= out.minX() && in.maxX() <= out.maxX() && in.minY() >= out.minY() && in.maxY() <= out.maxY();
}

bool apart(const eng::Rect& r, const eng::Rect& q) {
    return r.maxX() <= q.minX() || q.maxX() <= r.minX() || r.maxY() <= q.minY() || q.maxY() <= r.minY();
}

// The dark plate under a text: a sibling drawn before it that covers it.
const eng::Node* plateOf(const eng::Node* label) {
    for (const eng::Node* n : label->getParent()->getChildren())
        if (dynamic_cast<const eng::LayerColor*>(n) && n->getLocalZOrder() < label->getLocalZOrder() &&
            inside(screenRect(label), screenRect(n)))
            return n;
    return nullptr;
}

}  // namespace

// The texts beside the side buttons stay readable over whatever part of the
// map scrolls under them and inside the screen: every caption, the wheel's
// spins left and its countdown sit on a plate of their own, clear of the
// screen's edges, of the buttons and of each other.
TEST_F(MapFlow, SideButtonTextsSitOnPlatesInsideTheScreenAndApart) {
    GameMainPage* map = toMap([&] {
        ud()->saveData(UD_MAX_LEVEL, 14);
        ud()->saveData(UD_MAP_LEVEL, 14);
        ud()->saveData(UD_MAP_GIFT, 1);
        ud()->saveData(UD_TURNTABLE_LEFT, 10);
    });
    ASSERT_NE(map, nullptr);
    const eng::Rect screen(6, 6, 720 - 12, 1280 - 100 - 12);  // under the header band, 6 units in
    const int buttons[] = {4, 5, 6, 7, 17};
    auto check = [&](bool cooling) {
        SCOPED_TRACE(cooling ? "wheel cooling down" : "wheel ready");
        std::vector<std::pair<std::string, eng::Rect>> plates;
        auto text = [&](const eng::Node* label, const std::string& name) {
            ASSERT_NE(label, nullptr) << name;
            const eng::Node* plate = plateOf(label);
            ASSERT_NE(plate, nullptr) << name << " has no plate";
            const eng::Rect r = screenRect(plate);
            EXPECT_TRUE(inside(r, screen))
                << name << " at " << r.minX() << ".." << r.maxX() << " x " << r.minY() << ".." << r.maxY();
            plates.emplace_back(name, r);
        };
        for (int b : {4, 5, 6, 7, 17, 16}) text(map->getNodeIn(b)->getChildByTag(5), "caption " + std::to_string(b));
        text(map->getAppendNodeIn(18), "spins left");
        const auto* countdown = dynamic_cast<const eng::Label*>(map->getNodeIn(19)->getChildByTag(19));
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->getString().rfind("Next:", 0) == 0, cooling);
        if (cooling) text(countdown, "countdown");
        for (size_t i = 0; i < plates.size(); ++i) {
            for (size_t k = i + 1; k < plates.size(); ++k)
                EXPECT_TRUE(apart(plates[i].second, plates[k].second))
                    << plates[i].first << " and " << plates[k].first << " overlap";
            // The countdown lies over the inert wheel button; every other text beside its button.
            if (plates[i].first == "countdown") continue;
            for (int b : buttons) {
                const eng::Node* base = map->getNodeBaseIn(b);
                ASSERT_NE(base, nullptr) << "button " << b << " shows no look";
                const eng::Rect look = screenRect(base);
                EXPECT_TRUE(apart(plates[i].second, look))
                    << plates[i].first << " over the look of button " << b << " (" << look.minX() << ".." << look.maxX()
                    << " x " << look.minY() << ".." << look.maxY() << ")";
            }
        }
    };
    check(false);
    // A spin starts the cool-down: the button goes grey and inert, the countdown shows.
    TimeSystem::getInstance()->startColdTime();
    run("frames 70\n");
    check(true);
    EXPECT_EQ(map->getNodeIn(17)->getColor(), eng::Color3B(120, 120, 120));
}

TEST_F(MapFlow, TileMapsOffTheScreenAreHidden) {
    GameMainPage* map = toMap();
    ASSERT_NE(map, nullptr);
    eng::ScrollView* view = map->getScrollView();
    // Offsets run from 0 at the bottom of the map down to this negative minimum at its top end.
    const float top = view->minContainerOffset().y;
    const struct {
        float offset;
        std::vector<int> shown;
    } cases[] = {{0, {1, 2}}, {-2720, {2, 3, 4}}, {top, {5, 6}}};
    for (const auto& c : cases) {
        view->setContentOffset(eng::Vec2(0, c.offset));
        // Checks every tile map at each offset, so one wrongly left visible fails just as one
        // wrongly hidden does.
        for (int i = 1; i <= GameMainPage::kTileMaps; ++i)
            EXPECT_EQ(map->isTileVisible(i), std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end())
                << "offset " << c.offset << " tile " << i;
    }
    // The offset never leaves the map.
    view->setContentOffset(eng::Vec2(0, 500));
    // 500 lies above the upper limit of 0, so the view must bring it back to 0.
    EXPECT_EQ(view->getContentOffset().y, 0);
}

TEST_F(MapFlow, ResultFlagsOpenTheRightLevelDialogAndLevelFiveBringsTheRatingOnce) {
    struct Case {
        int level;
        bool next, reopen, commentShown;
        bool dialog;
        int commentAfter;
    } cases[] = {
        {3, true, false, false, true, 0},    // next level's dialog
        {3, false, true, false, true, 0},    // the same level again
        {5, true, false, false, false, 1},   // the rating instead, once
        {5, true, false, true, true, 1},     // rating already shown
        {120, true, false, true, false, 1},  // no level after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        start(TILEGAME_TEST_ASSETS);
        GameMainPage* map = toMap([&] {
            // The maximum is one past the level just played, so the next level is open. For level
            // 120 this gives 121, which has no item on the map.
            ud()->saveData(UD_MAX_LEVEL, c.level + 1);
            ud()->saveData(UD_MAP_LEVEL, c.level + 1);
            ud()->saveData(UD_COMMENT_SHOWN, c.commentShown ? 1 : 0);
            // NUM_LEVEL is the level just finished, so the next flag leads to level + 1 and the
            // reopen flag to this same level.
            CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, c.level);
            CSceneManager::sharedSceneManager()->m_bOpenNextLevel = c.next;
            CSceneManager::sharedSceneManager()->m_bReopenLevel = c.reopen;
        });
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(top<GameMainLevelPage>() != nullptr, c.dialog);
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_bReopenLevel, 0);
        EXPECT_EQ(ud()->getIntData(UD_COMMENT_SHOWN), c.commentAfter);
        // The next flag is used up even when the rating takes the dialog's place. After level 120
        // it stays set, since there is no next level to open.
        EXPECT_EQ(CSceneManager::sharedSceneManager()->m_bOpenNextLevel, c.level == 120 ? 1 : 0);
    }
}

TEST_F(MapFlow, DamagedOrMissingTileMapsStillOpenTheMap) {
    // A pack whose second map is cut short, third has objects without
    // geometry, fourth is not XML and fifth is missing.
    const fs::path pack = fs::temp_directory_path() / ("tilegame-badmaps-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left; existing entries
    // would make the links below fail.
    fs::remove_all(pack);
    fs::create_directories(pack / "Background");
    for (const auto& entry : fs::directory_iterator(TILEGAME_TEST_ASSETS))
        if (entry.path().filename() != "Background")
            fs::create_directory_symlink(entry.path(), pack / entry.path().filename());
    const fs::path src = fs::path(TILEGAME_TEST_ASSETS) / "Background";
    // The tile maps are not linked like the rest, because writing through a link would overwrite
    // the real asset. They are written below as separate files in the pack.
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.path().extension() != ".tmx")
            fs::create_symlink(entry.path(), pack / "Background" / entry.path().filename());
    auto text = [&](int m) {
        std::ifstream f(src / ("background" + std::to_string(m) + ".tmx"));
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    auto write = [&](int m, const std::string& body) {
        std::ofstream(pack / "Background" / ("background" + std::to_string(m) + ".tmx")) << body;
    };
    write(1, text(1));
    const std::string two = text(2);
    // Keeps everything up to halfway between the first object and the end. If that object began at
    // 1000 in a text of 5000, 3000 characters would remain: some whole objects, then a break.
    write(2, two.substr(0, two.find("<object ") + (two.size() - two.find("<object ")) / 2));
    std::string three = text(3);
    for (const char* key : {" x=\"", " y=\"", " width=\"", " height=\""})
        for (size_t at; (at = three.find(key)) != std::string::npos;) three.replace(at, 2, " q");
    write(3, three);
    write(4, "\x89PNG this is no map");
    write(6, text(6));

    std::vector<std::string> warnings;
    // The sink refers to the local warnings list. It is installed before the start so that it
    // hears the maps being loaded.
    eng::setLogSink([&](eng::LogLevel level, const std::string& line) {
        if (level >= eng::LogLevel::Warn) warnings.push_back(line);
    });
    start(pack.string());
    GameMainPage* map = toMap();
    // Removed before the assertion below, which may leave the test early; the sink would otherwise
    // outlive the list it writes to.
    eng::setLogSink(nullptr);
    ASSERT_NE(map, nullptr);
    auto logged = [&](const std::string& part) {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("Background/background2.tmx: damaged XML"));
    EXPECT_TRUE(logged("Background/background3.tmx: object"));
    EXPECT_TRUE(logged("Background/background4.tmx"));
    EXPECT_TRUE(logged("Background/background5.tmx: file not found"));
    // Map 1 whole, part of map 2, map 3's levels all at its origin, map 6 whole.
    EXPECT_GT(map->getLevelCount(), 60);
    EXPECT_LT(map->getLevelCount(), 120);
    EXPECT_TRUE(map->isTileVisible(1));
    // The undamaged first map must still work in play, not merely load: a tap on level 1 opens its
    // dialog.
    EXPECT_EQ(run("tap-level 1\nframes 5\npages\n"), "GameMainPage 0 9\nGameMainLevelPage 5 9\n");
    // The game is closed before the pack it runs from is deleted.
    game.reset();
    fs::remove_all(pack);
}
