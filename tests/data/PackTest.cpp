// The built starter pack: every static data file loads without a warning,
// and every prefix of every binary file is read without a crash.
#include <gtest/gtest.h>

#include <vector>

#include <pugixml.hpp>
#include "TestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "models/AchievementEngine.h"
#include "models/Animation.h"
#include "models/DataManager.h"
#include "models/GameData.h"
#include "models/I18NEngine.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "models/UIData.h"
#include "models/teachlayer/TeachLinker.h"

using namespace KITE_GAME_LIB;

namespace {

class Pack : public ::testing::Test {
protected:
    void SetUp() override { eng::FileUtils::getInstance()->addSearchPath(TILEGAME_TEST_ASSETS, true); }
};

std::vector<uint8_t> asset(const char* name) { return eng::FileUtils::getInstance()->getDataFromFile(name); }

}  // namespace

TEST_F(Pack, DataManagerLoadsEveryTableWithoutWarnings) {
    datatest::LogCapture log;
    DataManager::getInstance()->init();
    for (const auto& line : log.lines) ADD_FAILURE() << line;
    EXPECT_GE(ScenesHelper::getInstance()->getStepCount(), 1);
    EXPECT_EQ(TeachLinker::getInstance()->getCount(), 47);
    EXPECT_GE(SoundEffectManager::getInstance()->getStepCount(), 1);
    for (int form : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 22, 27, 28, 29, 30, 31})
        EXPECT_GE(UIData::getInstance()->getBlockCount(form), 2) << "form " << form;
    const int prices[5][2] = {{5, 13}, {7, 19}, {9, 24}, {7, 19}, {9, 24}};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(GameData::getInstance()->getGoodsValue(b + 2, 1), prices[b][0]);
        EXPECT_EQ(GameData::getInstance()->getGoodsValue(b + 2, 7), prices[b][1]);
    }
    AchievementEngine* a = AchievementEngine::getInstance();
    ASSERT_EQ(a->getAchieveCount(), 16);
    for (int k = 0; k <= 8; ++k)
        for (auto [kind, amount] : a->getAchieve(k)->rewards) EXPECT_TRUE(kind == 0 || kind == 5) << "task " << k;
    for (int k = 10; k <= 15; ++k) EXPECT_GT(a->getAchieve(k)->target, a->getAchieve(k - 1)->target);
    EXPECT_GE(I18NEngine::getInstance()->getCount(), 1);
    // Every daily task names its picture among the sprite frames.
    for (int k = 0; k <= 8; ++k)
        EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(a->getAchieve(k)->name), nullptr) << k;
    DataManager::destoryInstance();
}

TEST_F(Pack, EveryPrefixOfEveryBinaryFileIsSafe) {
    const char* files[] = {"uiform.bin",   "Scene/gameData.bin", "res/achieves.bin",
                           "res/i18n.bin", "Scene/music.bin",    "Scene/scene.config"};
    for (size_t f = 0; f < sizeof files / sizeof files[0]; ++f) {
        const char* name = files[f];
        const auto bytes = asset(name);
        ASSERT_FALSE(bytes.empty()) << name;
        int refused = 0;
        for (size_t n = 0; n < bytes.size(); ++n) {
            datatest::LogCapture log;  // keeps the expected warnings out of the output
            auto in = datatest::stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), name);
            bool ok = true;
            switch (f) {
                case 0: ok = UIData::getInstance()->read(in); break;
                case 1: ok = GameData::getInstance()->read(in); break;
                case 2: ok = AchievementEngine::getInstance()->read(in); break;
                case 3: ok = I18NEngine::getInstance()->read(in); break;
                case 4: ok = SoundEffectManager::getInstance()->read(in); break;
                case 5: ok = ScenesHelper::getInstance()->read(in); break;
            }
            refused += !ok;
            if (!ok) EXPECT_TRUE(log.contains(name)) << name << " prefix " << n << " refused without naming the file";
        }
        EXPECT_GT(refused, 0) << name;
    }
}

TEST_F(Pack, WorldMapsHoldOneButtonPerLevel) {
    // Levels are numbered by the order of "level" objects over the six maps.
    int levels = 0;
    for (int m = 1; m <= 6; ++m) {
        const std::string text =
            eng::FileUtils::getInstance()->getStringFromFile("Background/background" + std::to_string(m) + ".tmx");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << m;
        pugi::xml_node map = doc.child("map");
        const int height = map.attribute("height").as_int() * map.attribute("tileheight").as_int();
        ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(
            "Background/" + std::string(map.child("tileset").child("image").attribute("source").value())));
        for (pugi::xml_node o : map.find_child_by_attribute("objectgroup", "name", "object").children("object")) {
            EXPECT_GE(o.attribute("y").as_int(), 0);
            EXPECT_LE(o.attribute("y").as_int() + o.attribute("height").as_int(), height);
            for (pugi::xml_node p : o.child("properties").children("property"))
                if (std::string(p.attribute("name").value()) == "level")
                    EXPECT_EQ(p.attribute("value").as_int(), ++levels);
        }
    }
    EXPECT_EQ(levels, 120);
}

TEST_F(Pack, FormsPutTheTutorialTargetsUnderTheirTouchAreas) {
    datatest::LogCapture log;  // the forms' animations are not under test here
    auto in = datatest::stream(asset("uiform.bin"), "uiform.bin");
    UIData* ui = UIData::getInstance();
    ASSERT_TRUE(ui->read(in));
    // In-level bottom bar: each button lies inside the rectangle its tutorial
    // gate lets through (so a tap anywhere on it passes the gate), the hand
    // points are on their buttons, and no two buttons overlap (an overlap
    // hands the touch to whichever block is asked first).
    const struct {
        int block;
        float x0, x1, y0, y1;
    } buttons[] = {{12, 40, 135, 0, 95},  {13, 175, 270, 0, 95}, {14, 310, 405, 0, 95},
                   {15, 405, 500, 0, 95}, {16, 540, 635, 0, 95}, {22, 10, 94, 10, 102}};
    for (const auto& b : buttons) {
        const eng::Rect r = ui->getBlockRectOpenGL(10, b.block);
        EXPECT_GE(r.minX(), b.x0 - 1) << "block " << b.block;
        EXPECT_LE(r.maxX(), b.x1 + 1) << "block " << b.block;
        EXPECT_GE(r.minY(), b.y0 - 1) << "block " << b.block;
        EXPECT_LE(r.maxY(), b.y1 + 1) << "block " << b.block;
        EXPECT_GE(r.size.width * r.size.height, 0.5f * (b.x1 - b.x0) * (b.y1 - b.y0)) << "block " << b.block;
        for (const auto& o : buttons) {
            if (o.block <= b.block) continue;
            const eng::Rect q = ui->getBlockRectOpenGL(10, o.block);
            const bool apart =
                r.maxX() <= q.minX() || q.maxX() <= r.minX() || r.maxY() <= q.minY() || q.maxY() <= r.minY();
            EXPECT_TRUE(apart) << "blocks " << b.block << " and " << o.block << " overlap";
        }
    }
    const struct {
        int block;
        float x, y;
    } hands[] = {{12, 135, 55}, {13, 210, 50}, {14, 345, 50}};
    for (const auto& h : hands)
        EXPECT_TRUE(ui->getBlockRectOpenGL(10, h.block).containsPoint(eng::Vec2(h.x, h.y))) << "block " << h.block;
    // Level start dialog: the hand points of the item tutorials are on the items and the start button.
    const struct {
        int block;
        float x, y;
    } points[] = {{17, 158, 358}, {18, 313, 358}, {19, 540, 358}, {2, 343, 243}};
    for (const auto& p : points)
        EXPECT_TRUE(ui->getBlockRectOpenGL(5, p.block).containsPoint(eng::Vec2(p.x, p.y))) << "block " << p.block;
}

// The dialogs around a level: no two things a player presses overlap (an
// overlap hands the touch to whichever block is asked first), no button lies
// over a text, and everything sits inside the dialog's panel. Blocks that take
// turns in one place (a switch's on and off, the revive's item and gem
// buttons) are listed once.
TEST_F(Pack, DialogFormsKeepTheirButtonsApartFromEachOtherAndFromTheirTexts) {
    datatest::LogCapture log;
    auto in = datatest::stream(asset("uiform.bin"), "uiform.bin");
    UIData* ui = UIData::getInstance();
    ASSERT_TRUE(ui->read(in));
    struct Form {
        int form;
        std::vector<int> press, text;
    };
    const Form forms[] = {
        {4, {2, 3}, {4, 5, 6}},
        {5, {2, 7, 17, 18, 19}, {3, 4, 5, 6, 8, 9, 10, 21, 22, 23}},
        {6, {2, 3, 4}, {5, 6, 7}},
        {7, {6, 8}, {2, 3, 4, 5, 7, 9, 10}},
        {8, {2, 4, 7}, {6, 9, 10, 11}},
        {16, {2, 3, 6}, {5, 7, 9, 10}},
        {17, {2, 7}, {3, 4, 5, 6, 8}},
        {22, {2, 4, 6, 7, 8}, {9, 10, 11}},
        {27, {2, 3}, {4}},
        {28, {2, 3}, {4, 5, 6}},
    };
    auto apart = [](const eng::Rect& r, const eng::Rect& q) {
        return r.maxX() <= q.minX() || q.maxX() <= r.minX() || r.maxY() <= q.minY() || q.maxY() <= r.minY();
    };
    for (const Form& f : forms) {
        // Form 28 draws its panel on the screen block (560 x 700 in the
        // middle), the yes/no dialog a 560 x 520 card a little under block 1's centre.
        eng::Rect panel = ui->getBlockRectOpenGL(f.form, 1);
        if (f.form == 28) panel = eng::Rect(80, 290, 560, 700);
        if (f.form == 27) panel = eng::Rect(80, 350, 560, 520);
        std::vector<int> all = f.press;
        all.insert(all.end(), f.text.begin(), f.text.end());
        for (int b : all) {
            const eng::Rect r = ui->getBlockRectOpenGL(f.form, b);
            EXPECT_GT(r.size.width * r.size.height, 0) << "form " << f.form << " block " << b << " has no room";
            EXPECT_TRUE(r.minX() >= panel.minX() && r.maxX() <= panel.maxX() && r.minY() >= panel.minY() &&
                        r.maxY() <= panel.maxY())
                << "form " << f.form << " block " << b << " leaves the panel";
        }
        for (size_t i = 0; i < f.press.size(); ++i) {
            const eng::Rect r = ui->getBlockRectOpenGL(f.form, f.press[i]);
            for (size_t j = i + 1; j < f.press.size(); ++j)
                EXPECT_TRUE(apart(r, ui->getBlockRectOpenGL(f.form, f.press[j])))
                    << "form " << f.form << ": blocks " << f.press[i] << " and " << f.press[j] << " overlap";
            for (int t : f.text)
                EXPECT_TRUE(apart(r, ui->getBlockRectOpenGL(f.form, t)))
                    << "form " << f.form << ": button " << f.press[i] << " lies over text " << t;
        }
    }
    // Blocks that take turns share one place exactly.
    const struct {
        int form, a, b;
    } turns[] = {{5, 14, 18}, {5, 15, 19}, {5, 16, 17}, {5, 21, 24}, {5, 22, 25}, {5, 23, 26},
                 {8, 2, 3},   {8, 4, 5},   {16, 3, 4},  {22, 2, 3},  {22, 4, 5}};
    for (const auto& t : turns)
        EXPECT_EQ(ui->getBlockRectOpenGL(t.form, t.a).origin, ui->getBlockRectOpenGL(t.form, t.b).origin)
            << "form " << t.form << " blocks " << t.a << " and " << t.b;
}

TEST_F(Pack, TitleAndMapButtonsNeverOverlap) {
    datatest::LogCapture log;
    auto in = datatest::stream(asset("uiform.bin"), "uiform.bin");
    UIData* ui = UIData::getInstance();
    ASSERT_TRUE(ui->read(in));
    // The buttons a player presses on the title page and around the world
    // map (the map's own block 1 lies under all of them by design). Each is
    // on the screen and clear of the others, so a press lands where it looks.
    const struct {
        int form;
        std::vector<int> buttons;
    } forms[] = {
        {11, {1, 5}},                       // play, rating
        {0, {4, 5, 6, 7, 11, 12, 16, 17}},  // the map's frame of buttons
    };
    for (const auto& f : forms) {
        for (size_t i = 0; i < f.buttons.size(); ++i) {
            const eng::Rect r = ui->getBlockRectOpenGL(f.form, f.buttons[i]);
            EXPECT_GT(r.size.width * r.size.height, 40 * 40) << "form " << f.form << " block " << f.buttons[i];
            EXPECT_GE(r.minX(), 0) << "form " << f.form << " block " << f.buttons[i];
            EXPECT_LE(r.maxX(), 720) << "form " << f.form << " block " << f.buttons[i];
            EXPECT_GE(r.minY(), 0) << "form " << f.form << " block " << f.buttons[i];
            EXPECT_LE(r.maxY(), 1280) << "form " << f.form << " block " << f.buttons[i];
            for (size_t k = i + 1; k < f.buttons.size(); ++k) {
                const eng::Rect q = ui->getBlockRectOpenGL(f.form, f.buttons[k]);
                const bool apart =
                    r.maxX() <= q.minX() || q.maxX() <= r.minX() || r.maxY() <= q.minY() || q.maxY() <= r.minY();
                EXPECT_TRUE(apart) << "form " << f.form << ": blocks " << f.buttons[i] << " and " << f.buttons[k]
                                   << " overlap";
            }
        }
    }
    // The map's taps start above the bottom 160 units; the play button is reachable.
    EXPECT_GE(ui->getBlockRectOpenGL(11, 1).minY(), 160);
}
