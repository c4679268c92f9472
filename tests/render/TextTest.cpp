// TrueType labels and digit-atlas labels.
#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"

using namespace eng;

namespace {

// The size thresholds in these tests are for glyphs of this one face, so another font here may
// need other numbers.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts pixels of the label's own texture that are at least half covered,
// and of those how many are mostly red.
struct Coverage {
    int covered = 0;
    int red = 0;
};
// A label without a texture gives zeros. Asking through a Label pointer brings a pending text
// change into the texture first, so the counts belong to the current string.
Coverage coverage(const Label* label) {
    Coverage c;
    if (!label->getTexture()) return c;
    const auto& px = label->getTexture()->getImage().getData();
    // Four bytes a pixel with alpha last; testing i + 3 keeps the alpha read inside the buffer and
    // lets an empty one count nothing.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        if (px[i + 3] < 128) continue;
        ++c.covered;
        if (px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60) ++c.red;
    }
    return c;
}

class Text : public rt::SceneTest {
protected:
    // The scene goes first, then the caches its nodes drew from, so no test finds textures such as
    // "test/digits" or fonts left by an earlier one.
    void tearDownTest() override {
        rt::SceneTest::tearDownTest();
        TextureCache::getInstance()->removeAllTextures();
        Label::purgeFontCache();
    }
};

}  // namespace

TEST_F(Text, LabelTextureIsRemadeWhenTheTextChanges) {
    Label* label = Label::createWithTTF("Level 1", kFont, 40);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    Size small = label->getContentSize();
    EXPECT_GT(small.width, 40.f);
    EXPECT_GT(small.height, 30.f);
    EXPECT_GT(coverage(label).covered, 100);
    // The version is kept rather than the pointer: a redraw into the same texture object would
    // leave the pointer unchanged.
    uint64_t version = label->getTexture()->getVersion();

    label->setString("Level 100 of 120");
    EXPECT_GT(label->getContentSize().width, small.width * 1.5f);
    EXPECT_NE(label->getTexture()->getVersion(), version);
    // Both strings are a single line at one font size, so the heights must match exactly, whatever
    // glyphs they hold.
    EXPECT_EQ(label->getContentSize().height, small.height);

    // Empty text drops the texture altogether, and the label must recover from that state when
    // text returns.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize().width, 0.f);
    label->setString("back");
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST_F(Text, LabelRasterisesOnlyWhenDrawnOrAskedForItsTexture) {
    // A label set every frame in a headless run is never drawn: its changes
    // must cost a layout, not glyph drawing. The size is current at once.
    Label* label = Label::createWithTTF("1", kFont, 40);
    ASSERT_NE(label, nullptr);
    const uint64_t first = label->getTexture()->getVersion();
    Sprite* plain = label;  // the sprite's own view: no rasterising on access
    label->setString("22");
    label->setString("Level 100 of 120");
    // Asking through label here would itself cause the drawing and the version would already be
    // first + 1.
    EXPECT_EQ(plain->getTexture()->getVersion(), first);  // nothing drawn yet
    Label* fresh = Label::createWithTTF("Level 100 of 120", kFont, 40);
    fresh->retain();  // outlives the frame drawn below, which drains the autorelease pool
    EXPECT_EQ(label->getContentSize(), fresh->getContentSize());
    EXPECT_EQ(label->getTexture()->getVersion(), first + 1);  // one drawing for both changes
    EXPECT_EQ(label->getTextureRect(), fresh->getTextureRect());
    EXPECT_EQ(coverage(label).covered, coverage(fresh).covered);

    // Drawing the scene draws a pending change too.
    auto* scene = Scene::create();
    label->setPosition(360, 640);
    scene->addChild(label);
    // Set after the drawing above was counted, so the change is still pending when the scene is
    // drawn and accounts for the step from first + 1 to first + 2.
    label->setString("7");
    drawOnce(scene);
    EXPECT_EQ(plain->getTexture()->getVersion(), first + 2);
    // One character against sixteen: the texture rectangle has to follow the redraw too, not just
    // the pixels.
    EXPECT_LT(plain->getTextureRect().size.width, fresh->getTextureRect().size.width / 4);
    fresh->release();
}

TEST_F(Text, LabelDrawsCentredOnItsPositionInTheNodeColour) {
    Label* label = Label::createWithTTF("MMMM", kFont, 60);
    label->setColor(Color3B(0, 255, 0));
    label->setPosition(360, 640);
    Scene* scene = Scene::create();
    scene->addChild(label);
    rt::Frame f = drawOnce(scene);
    Size size = label->getContentSize();
    int green = 0, elsewhere = 0;
    for (int y = 0; y < f.height; y += 2) {
        for (int x = 0; x < f.width; x += 2) {
            Color4B c = f.at(x, y);
            if (c.g < 128) continue;
            // One pixel of slack on each side lets smoothed glyph edges fall just outside the
            // computed box.
            bool inside = std::abs(x - 360) <= size.width / 2 + 1 && std::abs(y - 640) <= size.height / 2 + 1;
            (inside ? green : elsewhere) += 1;
            // Checked for each bright pixel, so text left white or yellow fails even though its
            // green channel is high.
            EXPECT_LT(c.r, 60);
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(Text, ColourTagsColourTheTextAndAreNotShown) {
    Label* plain = Label::createWithTTF("AB", kFont, 40);
    Label* tagged = Label::createWithTTF("[c:ff0000]AB", kFont, 40);
    // The digits fill from the right: ff00 means 00ff00, green. Padded on the other side it would
    // be ff0000, and the search for green pixels below would find none.
    Label* green = Label::createWithTTF("[c:ff00]AB", kFont, 40);  // leading zeros left out
    Label* broken = Label::createWithTTF("[c:zz]AB", kFont, 40);
    ASSERT_TRUE(plain && tagged && green && broken);
    EXPECT_EQ(tagged->getContentSize(), plain->getContentSize());
    Coverage t = coverage(tagged);
    // A tenth is left for edge pixels whose red stays at 200 or less: with 200 covered pixels,
    // more than 180 must be red.
    EXPECT_GT(t.red, t.covered * 9 / 10);
    EXPECT_EQ(coverage(plain).red, 0);
    const auto& px = green->getTexture()->getImage().getData();
    bool anyGreen = false;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        anyGreen = anyGreen || (px[i + 3] > 200 && px[i + 1] > 200 && px[i] < 60);
    EXPECT_TRUE(anyGreen);
    // A malformed tag is plain text.
    EXPECT_GT(broken->getContentSize().width, plain->getContentSize().width);
}

TEST_F(Text, DimensionsWrapAndAlign) {
    Label* one = Label::createWithTTF("word", kFont, 30);
    // A height of 0 leaves the height open: the width is held at 150 and the box grows by as many
    // lines as the words need.
    Label* wrapped = Label::createWithTTF("word word word word word", kFont, 30, Size(150, 0));
    ASSERT_TRUE(one && wrapped);
    EXPECT_EQ(wrapped->getContentSize().width, 150.f);
    // Two and a half single heights can only be passed with a third line, and leave room for line
    // spacing tighter than a lone label's height.
    EXPECT_GE(wrapped->getContentSize().height, one->getContentSize().height * 2.5f);

    // Right alignment puts the ink at the right edge of a wide box.
    Label* right = Label::createWithTTF("ab", kFont, 30, Size(300, 60), TextHAlignment::Right, TextVAlignment::Center);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getContentSize(), Size(300, 60));
    const auto& px = right->getTexture()->getImage().getData();
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Rows are 300 pixels wide because the texture is as large as the box asked for; the
            // alpha of pixel (299, 0) is byte 299 * 4 + 3 = 1199.
            if (px[(size_t(y) * 300 + x) * 4 + 3] > 128) (x < 150 ? leftInk : rightInk) += 1;
        }
    }
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 20);
}

TEST_F(Text, MissingFontFallsBackAndStillShowsText) {
    Label* label = Label::createWithTTF("fallback", "font/not-shipped.ttf", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(coverage(label).covered, 50);
    // This one is asked for by font name instead of a file path and must end in visible text as
    // well.
    Label* named = Label::create("named", "KITE_GAME_FONT", 30);
    ASSERT_NE(named, nullptr);
    EXPECT_GT(coverage(named).covered, 50);
}

TEST_F(Text, LabelAtlasTakesCellsFromTheStartCharacter) {
    // 4 cells of 10x10 in two rows: cell 0 red, 1 green, 2 blue, 3 white.
    const Color4B colours[4] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                                Color4B(255, 255, 255, 255)};
    // Row times two plus column: pixel (15, 3) gives 0 * 2 + 1 = 1, green, and (4, 12) gives 1 * 2
    // + 0 = 2, blue.
    Image map = rt::makeImage(20, 20, [&](int x, int y) { return colours[(y / 10) * 2 + x / 10]; });
    ASSERT_NE(TextureCache::getInstance()->addImage("test/digits", map), nullptr);
    // A character's distance from '0' is its cell, so "213" shows cells 2, 1 and 3: blue, green,
    // white.
    LabelAtlas* label = LabelAtlas::create("213", "test/digits", 10, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    EXPECT_EQ(label->getItemsPerRow(), 2);
    label->setPosition(100, 100);  // anchor at the lower-left
    Scene* scene = Scene::create();
    scene->addChild(label);
    rt::Frame f = drawOnce(scene);
    // The samples sit in the middle of each 10 pixel cell, starting at x = 100; 135 lies past the
    // third cell and must show the background.
    EXPECT_COLOR_NEAR(f.at(105, 105), colours[2]);
    EXPECT_COLOR_NEAR(f.at(115, 105), colours[1]);
    EXPECT_COLOR_NEAR(f.at(125, 105), colours[3]);
    EXPECT_COLOR_NEAR(f.at(135, 105), Color4B(0, 0, 0, 255));
    EXPECT_EQ(target->frameStats().drawCalls, 1);

    // Shorter text: the quad store keeps its size, fewer quads are drawn.
    label->setString("0");
    // The capacity of three comes from "213"; only the draw count falls, so the two stale quads
    // must not reach the screen.
    EXPECT_EQ(label->getQuadCapacity(), 3u);
    EXPECT_EQ(label->getQuadsToDraw(), 1u);
    EXPECT_EQ(label->getContentSize(), Size(10, 10));
    f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(105, 105), colours[0]);
    EXPECT_COLOR_NEAR(f.at(115, 105), Color4B(0, 0, 0, 255));

    // Cells without width, cells wider than the 20 pixel map (no whole column fits) and a missing
    // image all give null instead of a label.
    EXPECT_EQ(LabelAtlas::create("1", "test/digits", 0, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "test/digits", 30, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "nowhere.png", 10, 10, '0'), nullptr);
}
