// The special pieces as a player sees them, drawn from the content pack with
// the game's own effect players: every colour's plain piece, row clearer,
// column clearer and bomb, and the rainbow, must each look unlike all the
// others (a plain piece of one colour must not pass for a special of it,
// a row clearer not for a column clearer, no colour for another).
#include <cmath>
#include <cstdlib>
#include <string>

#include "board/BoardFixture.h"
#include "effects/GameBoardEffects.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/sprite/SpriteBatchNode.h"

namespace {

constexpr int kCrop = 96;  // a special's look spans a little more than its 80-point cell

struct Look {
    std::string name;
    std::vector<float> rgb;  // kCrop × kCrop, 0..1, alpha over black
};

class SpecialLooks : public BoardTest {
protected:
    void setUpTest() override {
        BoardTest::setUpTest();
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        if (eng::FileUtils::getInstance()->fullPathForFilename("effects/Boom.ja").empty())
            GTEST_SKIP() << "no content pack in " << TILEGAME_TEST_ASSETS;
        renderer = std::make_unique<eng::OffscreenRenderer>(720, 1280);
        if (!renderer->isValid()) GTEST_SKIP() << "no software renderer";
        scene->removeChild(boardNode);
        dc->m_pBoxBatch = eng::SpriteBatchNode::create("bigPic/box.png");
        scene->addChild(dc->m_pBoxBatch, 5);
        scene->reorderChild(armature, 8);
        scene->reorderChild(particles, 9);
        dc->setEffects(KITE_GAME_LIB::GameBoardEffects::getInstance());
    }
    void tearDownTest() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        dc->setEffects(nullptr);
        BoardTest::tearDownTest();
        dc->m_pBoxBatch = nullptr;
    }

    // Runs the frames with no picture (the look settles to its resting size
    // and the flash of its making is over),
    // then draws one frame.
    void draw(std::vector<uint8_t>& frame) {
        step(90);  // past the one-shot effect that marks a new special
        eng::Director::getInstance()->setRenderer(renderer.get());
        eng::Director::getInstance()->stepFrame(1.f / 60);
        eng::Director::getInstance()->setRenderer(nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->readPixels(w, h, frame));
        ASSERT_EQ(w, 720);
    }
    Look crop(const std::vector<uint8_t>& frame, int r, int c, const std::string& name) const {
        const eng::Vec2 at = CGameRect::centreOf(r, c);
        Look l{name, {}};
        const int x0 = static_cast<int>(at.x) - kCrop / 2, y0 = 1280 - static_cast<int>(at.y) - kCrop / 2;
        for (int y = y0; y < y0 + kCrop; ++y)
            for (int x = x0; x < x0 + kCrop; ++x)
                for (int ch = 0; ch < 3; ++ch) l.rgb.push_back(frame[(y * 720 + x) * 4 + ch] / 255.f);
        return l;
    }

    std::unique_ptr<eng::OffscreenRenderer> renderer;
};

// Mean per-channel difference, 0 (same picture) to 1.
float distance(const Look& a, const Look& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::fabs(a.rgb[i] - b.rgb[i]);
    return static_cast<float>(sum / a.rgb.size());
}

TEST_F(SpecialLooks, EveryColourAndKindLooksItsOwn) {
    const struct {
        int style;
        const char* name;
    } kinds[] = {
        {BOX_STYLE_NORMAL, "plain"}, {BOX_STYLE_ROW, "row"}, {BOX_STYLE_COL, "column"}, {BOX_STYLE_ZHADAN, "bomb"}};
    // One board per kind: colours 1-5 along row 1 and colour 6 in row 3, each
    // look with holes round it so no glow spills into a neighbour's cell; the
    // rainbow beside colour 6.
    std::vector<Look> looks;
    std::vector<uint8_t> frame, sheet(720 * 1280 * 4, 0);
    for (const auto& k : kinds) {
        restart();
        build({"1 # 2 # 3 # 4 # 5", "# # # # # # # # #", "6 # 7 # # # # # #"});
        for (int c = 1; c <= 6; ++c) {
            const int r = c <= 5 ? 1 : 3, col = c <= 5 ? 2 * c - 1 : 1;
            if (k.style != BOX_STYLE_NORMAL) makeSpecial(r, col, k.style);
        }
        if (k.style == BOX_STYLE_NORMAL) makeSpecial(3, 3, BOX_STYLE_CAIHONG);
        draw(frame);
        if (HasFatalFailure()) return;
        for (int c = 1; c <= 6; ++c) {
            const int r = c <= 5 ? 1 : 3, col = c <= 5 ? 2 * c - 1 : 1;
            looks.push_back(crop(frame, r, col, std::string(k.name) + " " + std::to_string(c)));
        }
        if (k.style == BOX_STYLE_NORMAL) looks.push_back(crop(frame, 3, 3, "rainbow"));
        // A sheet of all looks for the eye: kind k in band k of the picture.
        const int band = static_cast<int>(&k - kinds);
        for (int y = 0; y < 300; ++y) {
            const int src = 1280 - static_cast<int>(CGameRect::centreOf(1, 1).y) - 60 + y;
            const int dst = 20 + band * 300 + y;
            if (src < 0 || src >= 1280 || dst >= 1280) continue;
            std::copy_n(&frame[src * 720 * 4], 720 * 4, &sheet[dst * 720 * 4]);
        }
    }
    if (const char* out = std::getenv("TILEGAME_SPECIALS_SCREENSHOT")) eng::PngWriter::write(out, 720, 1280, sheet);
    ASSERT_EQ(looks.size(), 25u);
    // A look must be there at all: not the empty background.
    const Look blank{"blank", std::vector<float>(looks[0].rgb.size(), 0.f)};
    float closest = 1.f;
    std::string closestPair;
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_GT(distance(looks[i], blank), 0.05f) << looks[i].name << " draws nothing";
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const float d = distance(looks[i], looks[j]);
            EXPECT_GT(d, 0.03f) << looks[i].name << " and " << looks[j].name << " look alike";
            if (d < closest) closest = d, closestPair = looks[i].name + " / " + looks[j].name;
        }
    }
    std::printf("closest looks: %s, distance %.3f\n", closestPair.c_str(), closest);
}

}  // namespace
