// Sprites, batch nodes, sprite frames and progress bars, drawn headless
// through the director into the offscreen target and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

using namespace eng;

namespace {

// Pictures, sheets and texture rects count y downwards from the top, while positions and Frame::at
// count it upwards from the bottom. The tests build nodes over two small cached textures, add them
// to the fixture's scene, let drawOnce step the director, and probe single pixels a few units
// inside or outside an expected edge. Those probes allow 3 levels per channel and ignore alpha.
// Tests that loop over drawn cases take a freshScene for each row, so that no node of the previous
// row is drawn. Draw call and triangle counts come from target->frameStats() and describe the last
// frame drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255), kYellow(255, 255, 0, 255);

// 40x20 atlas: two 20x20 cells, red (left) and green (right); the green
// cell's top row is blue so that vertical flips show.
Image atlasImage() {
    // With y counted down, (25, 4) is blue and (25, 5) is green. Tests that want a purely green
    // sprite therefore take Rect(20, 5, 20, 15), which leaves out the five blue rows.
    return rt::makeImage(40, 20, [](int x, int y) {
        if (x < 20) return kRed;
        return y < 5 ? kBlue : kGreen;
    });
}

// Supplies the textures and an empty scene on top of the 720 x 1280 target of SceneTest. A test
// may replace scene, as the table tests do, but must then add its nodes to the new one.
class SpriteScene : public rt::SceneTest {
protected:
    void setUpTest() override {
        // The base goes first: it makes the target and gives it to the director.
        rt::SceneTest::setUpTest();
        atlas = TextureCache::getInstance()->addImage("test/atlas", atlasImage());
        white = TextureCache::getInstance()->addImage("test/white", rt::solidImage(20, 20, kWhite));
        scene = Scene::create();
    }
    // Both caches are singletons that outlast a test, so they are emptied here. Two tests add a
    // picture under the same key "test/bar", and neither should depend on what an earlier one
    // left.
    void tearDownTest() override {
        rt::SceneTest::tearDownTest();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Both textures come from the cache and the fixture takes no reference of its own, so there is
    // no release to match, unlike a texture from rt::newTexture.
    Texture2D* atlas = nullptr;
    Texture2D* white = nullptr;
};

}  // namespace

TEST_F(SpriteScene, SpriteShowsItsPixelsWhereItWasPlaced) {
    Sprite* s = Sprite::createWithTexture(white);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    s->setPosition(100, 200);  // anchor at the centre: covers 90..110 x 190..210
    scene->addChild(s);
    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(100, 200), kWhite);
    // This probe and the next lie just within two opposite corners, so a sprite of the wrong size
    // or half a sprite out of place would miss one of them. The black probes lie 5 units past the
    // top and right edges.
    EXPECT_COLOR_NEAR(f.at(91, 191), kWhite);
    EXPECT_COLOR_NEAR(f.at(108, 208), kWhite);
    EXPECT_COLOR_NEAR(f.at(100, 215), kBlack);
    EXPECT_COLOR_NEAR(f.at(115, 200), kBlack);

    // Scaled and moved by its parent.
    Node* parent = Node::create();
    parent->setPosition(400, 600);
    parent->setScale(2.f);
    // Leaving the scene drops the scene's reference. This extra one keeps the sprite alive while
    // it has no parent, and is given back once the new parent holds it.
    s->retain();
    s->removeFromParentAndCleanup(false);
    s->setPosition(0, 0);
    parent->addChild(s);
    s->release();
    scene->addChild(parent);
    f = drawOnce(scene);
    // The 20 x 20 sprite doubled around (400, 600) covers 380..420 x 580..620. This probe is just
    // inside the upper left corner, and x 423 is 3 units past the right edge. The old place at
    // (100, 200) must be black again.
    EXPECT_COLOR_NEAR(f.at(381, 619), kWhite);
    EXPECT_COLOR_NEAR(f.at(100, 200), kBlack);
    EXPECT_COLOR_NEAR(f.at(423, 600), kBlack);
}

TEST_F(SpriteScene, OpacityAndTintAreVisible) {
    // Expected colours are the tinted white blended over the black clear colour: opacity 128 gives
    // 255 * 128 / 255 = 128 in each channel, and red at opacity 64 gives (64, 0, 0).
    struct Case {
        const char* name;
        Color3B color;
        uint8_t opacity;
        bool cascadeFromParent;
        Color4B expected;
    } cases[] = {
        {"plain", Color3B(255, 255, 255), 255, false, kWhite},
        {"tint green", Color3B(0, 255, 0), 255, false, kGreen},
        {"half opacity", Color3B(255, 255, 255), 128, false, Color4B(128, 128, 128, 255)},
        {"half opacity from parent", Color3B(255, 255, 255), 128, true, Color4B(128, 128, 128, 255)},
        {"tint and opacity", Color3B(255, 0, 0), 64, false, Color4B(64, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = freshScene();
        Node* parent = Node::create();
        Sprite* s = Sprite::createWithTexture(white);
        s->setPosition(300, 300);
        s->setColor(c.color);
        if (c.cascadeFromParent) {
            // The sprite's own opacity is left alone in this branch, so the 128 can reach the
            // pixel only by cascading from the parent.
            parent->setCascadeOpacityEnabled(true);
            parent->setOpacity(c.opacity);
        } else {
            s->setOpacity(c.opacity);
        }
        parent->addChild(s);
        scene->addChild(parent);
        EXPECT_COLOR_NEAR(drawOnce(scene).at(300, 300), c.expected);
    }
}

// The rect picks texels with y down from the top of the atlas. Without a rect the sprite shows the
// whole 40 x 20 picture. A flip mirrors the texels inside the same area and does not move the
// sprite.
TEST_F(SpriteScene, TextureRectAndFlipsPickTheRightTexels) {
    Sprite* cell = Sprite::createWithTexture(atlas, Rect(20, 0, 20, 20));  // green cell, blue top
    cell->setPosition(100, 100);
    Sprite* flippedY = Sprite::createWithTexture(atlas, Rect(20, 0, 20, 20));
    flippedY->setFlippedY(true);
    flippedY->setPosition(200, 100);
    Sprite* whole = Sprite::createWithTexture(atlas);  // red left, green right
    whole->setPosition(100, 300);
    Sprite* flippedX = Sprite::createWithTexture(atlas);
    flippedX->setFlippedX(true);
    flippedX->setPosition(200, 300);
    for (Sprite* s : {cell, flippedY, whole, flippedX}) scene->addChild(s);

    // The cells cover y 90..110, so the five blue rows fill 105..110 upright and 90..95 when
    // flipped. The whole atlas at (100, 300) covers x 80..120 and changes colour at 100. Its
    // probes at y 295 and 300 stay below the blue band, which starts at 305.
    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(100, 100), kGreen);
    EXPECT_COLOR_NEAR(f.at(100, 108), kBlue);  // top rows of the cell at the top
    EXPECT_COLOR_NEAR(f.at(200, 92), kBlue);   // flipped: at the bottom
    EXPECT_COLOR_NEAR(f.at(200, 108), kGreen);
    EXPECT_COLOR_NEAR(f.at(85, 300), kRed);
    EXPECT_COLOR_NEAR(f.at(115, 295), kGreen);
    EXPECT_COLOR_NEAR(f.at(185, 295), kGreen);
    EXPECT_COLOR_NEAR(f.at(215, 300), kRed);
}

TEST_F(SpriteScene, RotatedSpriteTurnsClockwise) {
    // 40x10 bar, left half red, right half green, turned 90 degrees
    // clockwise: the red end points up.
    Texture2D* bar = TextureCache::getInstance()->addImage(
        "test/bar", rt::makeImage(40, 10, [](int x, int) { return x < 20 ? kRed : kGreen; }));
    Sprite* s = Sprite::createWithTexture(bar);
    s->setPosition(360, 640);
    s->setRotation(90);
    scene->addChild(s);
    // The turned bar covers 355..365 x 620..660. The last probe, at x 375, would lie on the bar if
    // it had not turned, since it would then reach from 340 to 380.
    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(360, 655), kRed);
    EXPECT_COLOR_NEAR(f.at(360, 625), kGreen);
    EXPECT_COLOR_NEAR(f.at(375, 640), kBlack);
}

TEST_F(SpriteScene, TurnedSpritesKeepOrientationAndLeaveTheirCornersAlone) {
    // A grey background makes wrongly covered corners visible even if they were painted black. It
    // is set once, and the checks count on it lasting through the reset in freshScene.
    eng::Director::getInstance()->setClearColor(Color4B(50, 50, 50, 255));
    Texture2D* bar = TextureCache::getInstance()->addImage(
        "test/bar", rt::makeImage(40, 10, [](int x, int) { return x < 20 ? kRed : kGreen; }));
    // The colours up and down are what should show above and below the centre. Turning by 90
    // brings the bar's left end up, and turning by -90 or 270 brings it down. Mirroring swaps the
    // ends first, so a mirrored bar turned by 90 has green on top.
    struct Case {
        const char* name;
        float rotation;
        bool flipX;
        float scale;
        Color4B up, down;
    } cases[] = {
        {"turned 90", 90, false, 1, kRed, kGreen},
        {"mirrored and turned 90", 90, true, 1, kGreen, kRed},
        {"turned -90 and scaled", -90, false, 2, kGreen, kRed},
        {"turned 270 in a batch", 270, false, 1, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = freshScene();
        Sprite* s = Sprite::createWithTexture(bar);
        s->setPosition(360, 640);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setScale(c.scale);
        // The word "batch" in the row's name selects this path, so renaming the row changes what
        // it tests.
        if (std::string(c.name).find("batch") != std::string::npos) {
            SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(bar);
            batch->addChild(s);
            scene->addChild(batch);
        } else {
            scene->addChild(s);
        }
        rt::Frame f = drawOnce(scene);
        // The turned bar reaches 20 * scale up and down and 5 * scale sideways. Probes at 12 *
        // scale fall inside each half, and the side probe at 8 * scale is beyond the turned bar
        // but within an unturned one. At scale 2 they are at y 664 and 616 and x 376.
        EXPECT_COLOR_NEAR(f.at(360, 640 + int(12 * c.scale)), c.up);
        EXPECT_COLOR_NEAR(f.at(360, 640 - int(12 * c.scale)), c.down);
        EXPECT_COLOR_NEAR(f.at(360 + int(8 * c.scale), 640), Color4B(50, 50, 50, 255));
    }

    // An opaque square turned 45 degrees: the corners of its bounding box
    // keep the background.
    scene = freshScene();
    Sprite* square = Sprite::createWithTexture(white);
    square->setScale(2.f);  // 40 x 40
    square->setRotation(45);
    square->setPosition(360, 640);
    scene->addChild(square);
    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(360, 640), kWhite);
    // Half the diagonal of a 40 x 40 square is about 28.3, so the upper tip is near y 668.
    EXPECT_COLOR_NEAR(f.at(360, 665), kWhite);  // a tip of the diamond
    // A point is inside the diamond only if |dx| + |dy| is below about 28.3. Here the sum is 48,
    // yet each offset alone is within the bounding box.
    for (int dx : {-24, 24}) {
        for (int dy : {-24, 24}) EXPECT_COLOR_NEAR(f.at(360 + dx, 640 + dy), Color4B(50, 50, 50, 255));
    }
}

TEST_F(SpriteScene, BatchNodeDrawsAllChildrenInOneCallInZOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, 29);
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    Sprite* a = Sprite::createWithTexture(atlas, Rect(0, 0, 20, 20));  // red
    a->setPosition(100, 100);
    // Covers x 100..120, while a covers 90..110, so x 105 lies in both and x 117 in b alone.
    Sprite* b = Sprite::createWithTexture(atlas, Rect(20, 5, 20, 15));  // green
    b->setPosition(110, 100);                                           // overlaps a
    Sprite* c = Sprite::createWithTexture(atlas, Rect(0, 0, 20, 20));
    c->setPosition(500, 900);
    c->setOpacity(128);
    // The sprite with the higher z is added first, so red at the overlap shows that z decides and
    // not the order of adding.
    batch->addChild(a, 2);
    batch->addChild(b, 1);
    batch->addChild(c, 1);
    Sprite* child = Sprite::createWithTexture(atlas, Rect(20, 5, 20, 15));  // a child of a sprite, still batched
    child->setPosition(10, 60);  // in a's space: a's lower-left is at (90, 90)
    // The child's centre lands at (90 + 10, 90 + 60) = (100, 150), well clear of its parent.
    a->addChild(child);

    rt::Frame f = drawOnce(scene);
    EXPECT_EQ(target->frameStats().drawCalls, 1);
    // Two triangles for each of the four sprites, the grandchild included.
    EXPECT_EQ(target->frameStats().triangles, 8);
    EXPECT_COLOR_NEAR(f.at(105, 100), kRed);    // a (z 2) over b (z 1)
    EXPECT_COLOR_NEAR(f.at(117, 100), kGreen);  // b where a is not
    EXPECT_COLOR_NEAR(f.at(500, 900), Color4B(128, 0, 0, 255));
    EXPECT_COLOR_NEAR(f.at(100, 150), kGreen);  // the grandchild

    // A child of another texture still draws, at the cost of extra calls.
    Sprite* stranger = Sprite::createWithTexture(white);
    stranger->setPosition(600, 100);
    // At z 5 the stranger comes after the atlas sprites, which stay together in one call, and its
    // white texture needs a second.
    batch->addChild(stranger, 5);
    f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(600, 100), kWhite);
    EXPECT_EQ(target->frameStats().drawCalls, 2);

    // Hidden children and a hidden batch draw nothing.
    a->setVisible(false);
    // Hiding a uncovers b at (105, 100) and also takes away a's own child at (100, 150).
    f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(105, 100), kGreen);
    EXPECT_COLOR_NEAR(f.at(100, 150), kBlack);
    batch->setVisible(false);
    f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(117, 100), kBlack);
    EXPECT_EQ(target->frameStats().drawCalls, 0);
}

TEST_F(SpriteScene, SpriteFramesFromASheetIncludingRotatedAndTrimmed) {
    // The process id keeps test runs that share the temporary directory from overwriting each
    // other's sheet.
    auto dir = std::filesystem::temp_directory_path() / ("render_sheet_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 40x40 sheet: top-left 20x20 red, top-right 10x20 stored rotated (a 20x10
    // picture whose left half is green, right half blue), bottom row yellow.
    Image sheet = rt::makeImage(40, 40, [](int x, int y) {
        // The turned picture occupies 10 columns and 20 rows of the sheet. Its left half, 10 units
        // wide, is therefore stored as rows 0..9 and its right half as rows 10..19.
        if (y >= 20) return kYellow;
        if (x < 20) return kRed;
        if (x < 30) return y < 10 ? kGreen : kBlue;  // turned clockwise: the picture's left is the atlas top
        return kBlack;
    });
    ASSERT_TRUE(sheet.saveToFile((dir / "sheet.png").string()));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded. For turned.png the frame gives the upright size {20,10}, although the
    // stored area is 10 x 20. The entry broken.png has a point where a rectangle is needed.
    std::ofstream((dir / "sheet.plist").string()) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>red.png</key><dict><key>frame</key><string>{{0,0},{20,20}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{20,20}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{20,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
  <key>trimmed.png</key><dict><key>frame</key><string>{{0,20},{10,10}}</string><key>offset</key><string>{5,5}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{40,40}</string></dict>
  <key>broken.png</key><dict><key>frame</key><string>{{0,20}}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    // Must come before loading, because sheet.plist and the sheet.png named in its metadata are
    // given without a directory.
    FileUtils::getInstance()->addSearchPath(dir.string(), true);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(frames->getSpriteFrameCount(), 3u);  // the broken entry is skipped
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_FALSE(frames->addSpriteFramesWithFile("nowhere.plist"));

    Sprite* red = Sprite::createWithSpriteFrameName("red.png");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_TRUE(red && turned && trimmed);
    // Content size is that of the upright, untrimmed picture: the rotated frame reports 20 x 10,
    // and the trimmed one 40 x 40 although only 10 x 10 texels are stored.
    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    EXPECT_EQ(trimmed->getContentSize(), Size(40, 40));
    red->setPosition(100, 100);
    turned->setPosition(200, 100);   // 190..210 x 95..105
    trimmed->setPosition(300, 100);  // box 280..320; 10x10 picture centred, moved (5,5): 300..310 x 100..110
    for (Sprite* s : {red, turned, trimmed}) scene->addChild(s);
    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(100, 100), kRed);
    // Green at the left and blue at the right show that the stored rotation was undone. The probe
    // at (200, 108) would be covered if the picture were drawn as stored, 10 wide and 20 high.
    EXPECT_COLOR_NEAR(f.at(193, 100), kGreen);
    EXPECT_COLOR_NEAR(f.at(207, 100), kBlue);
    EXPECT_COLOR_NEAR(f.at(200, 108), kBlack);
    EXPECT_COLOR_NEAR(f.at(305, 105), kYellow);
    // Without the offset the 10 x 10 picture would cover 295..305 x 95..105 and show here.
    EXPECT_COLOR_NEAR(f.at(295, 95), kBlack);

    // Changing the frame of a live sprite.
    red->setSpriteFrame("turned.png");
    EXPECT_TRUE(red->isFrameDisplayed(frames->getSpriteFrameByName("turned.png")));
    EXPECT_EQ(red->getContentSize(), Size(20, 10));
    std::filesystem::remove_all(dir);
}

TEST_F(SpriteScene, ProgressBarsShowTheirPercentage) {
    // The midpoint names the side the filling starts from, and the rate the axis along which it
    // grows. At 50% the horizontal bar fills 50 of 100 units, so x 45 is white and 55 black. At
    // 25% the vertical one fills 10 of 40, so y 5 is white and 15 black.
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percentage;
        Vec2 inside, outside;  // offsets from the bar's lower-left corner (bar is 100 x 40)
    } cases[] = {
        {"horizontal from the left 50%", Vec2(0, 0.5f), Vec2(1, 0), 50, Vec2(45, 35), Vec2(55, 5)},
        {"horizontal 10%", Vec2(0, 0.5f), Vec2(1, 0), 10, Vec2(5, 20), Vec2(15, 20)},
        {"vertical from the bottom 25%", Vec2(0.5f, 0), Vec2(0, 1), 25, Vec2(95, 5), Vec2(5, 15)},
        {"full", Vec2(0, 0.5f), Vec2(1, 0), 100, Vec2(98, 38), Vec2(-5, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = freshScene();
        Sprite* s = Sprite::createWithTexture(white);
        s->setScale(5.f);  // the sprite's own transform is not used by the bar
        ProgressTimer* bar = ProgressTimer::create(s);
        ASSERT_NE(bar, nullptr);
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        // With the anchor in the corner, (200, 200) is the bar's lower left, and the offsets in
        // the table can be added to it directly. The scales 5 and 2 turn the 20 x 20 picture into
        // 100 x 40.
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setScaleX(5.f);
        bar->setScaleY(2.f);
        bar->setPosition(200, 200);
        scene->addChild(bar);
        rt::Frame f = drawOnce(scene);
        EXPECT_COLOR_NEAR(f.at(200 + int(c.inside.x), 200 + int(c.inside.y)), kWhite);
        EXPECT_COLOR_NEAR(f.at(200 + int(c.outside.x), 200 + int(c.outside.y)), kBlack);
    }
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(white));
    // Percentages outside 0..100 are clamped when set: 140 becomes 100 and -3 becomes 0.
    bar->setPercentage(140);
    EXPECT_EQ(bar->getPercentage(), 100.f);
    bar->setPercentage(-3);
    EXPECT_EQ(bar->getPercentage(), 0.f);
}

// A factory given a picture it can't load, or a null texture, reports it by returning null, so
// callers have to check the pointer. Sprite::create() without arguments is no failure and gives a
// node that can join the scene.
TEST_F(SpriteScene, MissingPicturesGiveNullNotACrash) {
    EXPECT_EQ(Sprite::create("nowhere/none.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("nowhere/none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteFrame::create("nowhere/none.png", Rect(0, 0, 1, 1)), nullptr);
    // An empty sprite draws nothing.
    scene->addChild(Sprite::create());
    EXPECT_COLOR_NEAR(drawOnce(scene).at(360, 640), kBlack);
}

// Formats 0 and 1 carry no rotation key here and must read as not rotated, while 2 and 3 each set
// their own key. Format 0 spells out every number separately, and its original height of -8 must
// come out as 8.
TEST_F(SpriteScene, SheetFormatsZeroToThreeReadTheSameFrame) {
    // One trimmed 10x6 frame at (4, 2), offset (1, -1), untrimmed 12x8, in
    // each of the sheet formats' own keys.
    struct Case {
        int format;
        // The inside of one frame's dictionary, set into the plist text below.
        const char* frame;
    } cases[] = {
        {0,
         "<key>x</key><real>4</real><key>y</key><real>2</real><key>width</key><real>10</real>"
         "<key>height</key><real>6</real><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
         "<key>originalWidth</key><real>12</real><key>originalHeight</key><real>-8</real>"},
        {1,
         "<key>frame</key><string>{{4,2},{10,6}}</string><key>offset</key><string>{1,-1}</string>"
         "<key>sourceSize</key><string>{12,8}</string>"},
        {2,
         "<key>frame</key><string>{{4,2},{10,6}}</string><key>offset</key><string>{1,-1}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{12,8}</string>"},
        {3,
         "<key>textureRect</key><string>{{4,2},{10,6}}</string><key>spriteOffset</key><string>{1,-1}</string>"
         "<key>textureRotated</key><true/><key>spriteSourceSize</key><string>{12,8}</string>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        // Each row defines the same name f.png, so a frame left from the row before could hide a
        // failure to read this one.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        std::string plist = std::string("<plist><dict><key>frames</key><dict><key>f.png</key><dict>") + c.frame +
                            "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
                            std::to_string(c.format) + "</integer></dict></dict></plist>";
        // The texture is handed in, so the metadata needs no textureFileName, and the frame must
        // refer to this very object.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(plist, atlas));
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), Rect(4, 2, 10, 6));
        EXPECT_EQ(f->getOffset(), Vec2(1, -1));
        EXPECT_EQ(f->getOriginalSize(), Size(12, 8));
        EXPECT_EQ(f->isRotated(), c.format >= 2);
        EXPECT_EQ(f->getTexture(), atlas);
    }
    // Text that breaks off with its tags still open is refused, and so is the complete plist
    // below, which declares format 9 and has no frames.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithData("<plist><dict>", atlas));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(
        "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>9</integer>"
        "</dict></dict></plist>",
        atlas));
}

TEST_F(SpriteScene, ABadTextureRectSpoilsOnlyItsOwnSprite) {
    // Rectangles reaching past the 40 x 20 atlas (a wrong sheet entry): the
    // other sprites of the batch still draw, and the bad ones show the edge
    // of the texture instead of vanishing or taking the batch with them.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, 8);
    scene->addChild(batch);
    struct Case {
        Rect rect;
        Vec2 at;
    };
    const Case bad[] = {
        {Rect(30, 0, 20, 20), Vec2(300, 300)},    // past the right edge
        {Rect(-10, -5, 20, 20), Vec2(300, 500)},  // before the top-left corner
        {Rect(0, 0, 400, 200), Vec2(300, 800)},   // ten times the texture
    };
    // One proper sprite is added before the bad ones and another after them, so damage to either
    // side of the batch would show.
    Sprite* good = Sprite::createWithTexture(atlas, Rect(0, 0, 20, 20));
    good->setPosition(100, 100);
    batch->addChild(good);
    for (const Case& c : bad) {
        Sprite* s = Sprite::createWithTexture(atlas, c.rect);
        ASSERT_NE(s, nullptr);
        s->setPosition(c.at);
        batch->addChild(s);
    }
    Sprite* after = Sprite::createWithTexture(atlas, Rect(20, 5, 20, 15));
    after->setPosition(600, 100);
    batch->addChild(after);
    // The same bad rectangle on a sprite of its own.
    Sprite* alone = Sprite::createWithTexture(atlas, Rect(30, 0, 20, 20));
    alone->setPosition(500, 1000);
    scene->addChild(alone);

    rt::Frame f = drawOnce(scene);
    EXPECT_COLOR_NEAR(f.at(100, 100), kRed);
    EXPECT_COLOR_NEAR(f.at(600, 100), kGreen);
    // The rect starts at x 30 and is 20 wide, so its middle falls on x 40, the first column beyond
    // the atlas. Its middle row, 10, is below the blue band, so the edge there is green.
    EXPECT_COLOR_NEAR(f.at(300, 300), kGreen);  // right edge of the green cell
    EXPECT_COLOR_NEAR(f.at(300, 500), kRed);    // left edge of the red cell
    // Only something other than the background is asked for here, not a particular edge colour.
    EXPECT_FALSE(rt::near(f.at(300, 800), kBlack));
    EXPECT_COLOR_NEAR(f.at(500, 1000), kGreen);
    // One call for the whole batch, bad rectangles included, and one for the sprite outside it.
    EXPECT_EQ(target->frameStats().drawCalls, 2);
}
