// The device renderer (GL ES 2) on Mesa's EGL, headless: it must draw what the
// software target draws, blend every pair exactly, batch, clip, and survive
// bad input the way the SDL backends do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "RenderSupport.h"
#include "engine/core/Director.h"
#include "engine/render/GlesSurface.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "tests/support/FrameCompare.h"

using namespace eng;

namespace {

void quad(Renderer& r, Texture2D* t, const Rect& d, Color4B c, const BlendFunc& blend) {
    // The corners run lower left, lower right, upper left, upper right. Positions grow upwards but
    // texture rows run downwards, so the bottom corners take v = 1 and the image stands upright.
    Vertex v[4] = {{Vec2(d.minX(), d.minY()), Vec2(0, 1), c},
                   {Vec2(d.maxX(), d.minY()), Vec2(1, 1), c},
                   {Vec2(d.minX(), d.maxY()), Vec2(0, 0), c},
                   {Vec2(d.maxX(), d.maxY()), Vec2(1, 0), c}};
    // The two triangles share the edge between corners 1 and 2 and turn the same way round.
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(t, v, 4, idx, 6, blend);
}

// A checker of four colours with a soft alpha ramp, so that orientation,
// tint, opacity and sampling all show in the pixels.
Image patternImage(int w, int h) {
    return rt::makeImage(w, h, [w, h](int x, int y) {
        const bool left = x < w / 2, top = y < h / 2;
        Color4B c = top ? (left ? Color4B(230, 40, 40, 255) : Color4B(40, 200, 60, 255))
                        : (left ? Color4B(40, 80, 230, 255) : Color4B(240, 220, 40, 255));
        // The last four rows fade out: with a height of 48, rows 44 to 47 get alpha 204, 153, 102
        // and 51.
        if (y >= h - 4) c.a = uint8_t(255 * (h - y) / 5);
        return c;
    });
}

// Gives each test a GL ES surface and a software target of the same size, so that frames from the
// two can be compared pixel by pixel. The base is told to bring no assets, audio or running scene,
// because the tests build what they draw.
class GlesTest : public testsupport::HeadlessTest {
protected:
    GlesTest() : HeadlessTest({/*assets=*/false, /*silentAudio=*/false, /*runScene=*/false}) {}
    void setUpTest() override {
        HeadlessTest::setUpTest();
        gles = GlesSurface::createHeadless(720, 1280);
        // Mesa's EGL is part of the build's dependencies: no context is a
        // failure of this machine's set-up, not a reason to skip.
        ASSERT_TRUE(gles) << "no GL ES 2 context through EGL";
        soft = std::make_unique<OffscreenRenderer>(720, 1280);
        ASSERT_TRUE(soft->isValid());
    }
    // Draws one frame of the scene through the given renderer and reads it back. The Director is
    // shared, so a second call with the same scene changes only the renderer.
    rt::Frame drawWith(Renderer* r, Scene* scene) {
        Director* d = Director::getInstance();
        d->setRenderer(r);
        d->setClearColor(Color4B(30, 30, 40, 255));
        if (d->getRunningScene() != scene) d->runWithScene(scene);
        // A step of zero seconds lets no time pass between the two renderers' frames, so both show
        // the scene in the same state.
        d->stepFrame(0.f);
        return rt::grab(*r);
    }
    std::unique_ptr<GlesSurface> gles;
    std::unique_ptr<OffscreenRenderer> soft;
};

}  // namespace

TEST_F(GlesTest, DrawsTheSameSpriteSceneAsTheSoftwareTarget) {
    Scene* scene = Scene::create();
    Texture2D* pattern = rt::newTexture(patternImage(64, 48));
    // Nearest sampling picks whole texels; smoothed sampling would bring in small rounding
    // differences between the two renderers.
    pattern->setAliasTexParameters();
    // Places a sprite of the shared pattern and lets the caller change one or two properties, so
    // each sprite tests its own mix of scale, turn, tint, opacity, blend or mirroring.
    auto add = [&](float x, float y, auto&& setup) {
        Sprite* s = Sprite::createWithTexture(pattern);
        s->setPosition(Vec2(x, y));
        setup(s);
        scene->addChild(s);
    };
    add(120, 1100, [](Sprite*) {});
    add(360, 1100, [](Sprite* s) { s->setScale(2.5f); });
    add(600, 1100, [](Sprite* s) { s->setRotation(90.f); });
    add(120, 850, [](Sprite* s) {
        s->setRotation(33.f);
        s->setScale(1.6f);
    });
    add(360, 850, [](Sprite* s) { s->setColor(Color3B(255, 128, 64)); });
    add(600, 850, [](Sprite* s) { s->setOpacity(120); });
    add(120, 600, [](Sprite* s) {
        s->setBlendFunc(BlendFunc::additive());
        s->setScale(2.f);
    });
    add(360, 600, [](Sprite* s) {
        s->setFlippedX(true);
        // A negative scale mirrors the sprite vertically while the flip mirrors it horizontally,
        // so two different ways of mirroring are tested together.
        s->setScaleY(-1.5f);
    });
    add(600, 600, [](Sprite* s) {
        s->setRotation(180.f);
        s->setOpacity(200);
    });
    LayerColor* panel = LayerColor::create(Color4B(0, 0, 0, 128), 720, 300);
    panel->setPosition(Vec2(0, 100));
    scene->addChild(panel);
    // This sprite shares the area of the half-opaque panel, so a renderer that drew the two in the
    // wrong order would differ here.
    add(360, 250, [](Sprite* s) { s->setScale(3.f); });

    rt::Frame a = drawWith(soft.get(), scene);
    rt::Frame b = drawWith(gles.get(), scene);
    rt::FrameDifference diff = rt::compareFrames(a, b);
    // Both take the texel under each pixel centre for nearest textures;
    // edges of turned sprites may fall to the other side of a pixel centre.
    RecordProperty("difference", diff.describe());
    std::printf("software vs GL ES: %s\n", diff.describe().c_str());
    // A frame has 921600 pixels, so a share of 0.004 leaves room for about 3686 that differ
    // strongly, enough for the edges of turned sprites. The mean below catches a slight shift over
    // the whole frame, which this threshold would miss.
    EXPECT_LT(diff.fractionOver(24), 0.004) << diff.describe();
    EXPECT_LT(diff.meanDifference, 0.6) << diff.describe();
    pattern->release();
}

TEST_F(GlesTest, EveryBlendPairIsDrawnExactly) {
    // The quad below has exactly this design size, so it covers the whole surface and the sampled
    // point is far from an edge.
    gles->setDesignSize(Size(72, 128));
    const Color4B bg(100, 150, 200, 255);
    const Color4B src(200, 50, 0, 128);
    const float a = 128.f / 255.f;
    // Adds the source and destination terms as an 8-bit target does, with a limit of 255 and
    // rounding to nearest. Neither term is negative here, so no lower limit is needed.
    auto mix = [](float s, float d) { return uint8_t(std::lround(std::min(255.f, s + d))); };
    using F = BlendFactor;
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;
    } cases[] = {
        {"alpha", BlendFunc::alphaNonPremultiplied(),
         Color4B(mix(200 * a, 100 * (1 - a)), mix(50 * a, 150 * (1 - a)), mix(0, 200 * (1 - a)), 255)},
        {"premultiplied", BlendFunc::alphaPremultiplied(),
         Color4B(mix(200, 100 * (1 - a)), mix(50, 150 * (1 - a)), mix(0, 200 * (1 - a)), 255)},
        {"additive", BlendFunc::additive(), Color4B(mix(200 * a, 100), mix(50 * a, 150), 200, 255)},
        {"one one", {F::One, F::One}, Color4B(255, 200, 200, 255)},
        {"opaque", BlendFunc::disable(), Color4B(200, 50, 0, 128)},
        {"modulate", {F::DstColor, F::Zero}, Color4B(mix(200 * 100 / 255.f, 0), mix(50 * 150 / 255.f, 0), 0, 255)},
        {"multiply",
         {F::DstColor, F::OneMinusSrcAlpha},
         Color4B(mix(200 * 100 / 255.f, 100 * (1 - a)), mix(50 * 150 / 255.f, 150 * (1 - a)), mix(0, 200 * (1 - a)),
                 255)},
        {"screen",
         {F::One, F::OneMinusSrcColor},
         Color4B(mix(200, 100 * (1 - 200 / 255.f)), mix(50, 150 * (1 - 50 / 255.f)), mix(0, 200), 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the background colour; without this clear, the blends would
        // pile up on one another.
        gles->beginFrame(bg);
        quad(*gles, nullptr, Rect(0, 0, 72, 128), src, c.blend);
        gles->endFrame();
        rt::Frame f = rt::grab(*gles);
        EXPECT_COLOR_NEAR(f.at(36, 64), c.expected);
        // With blending off, the source alpha is stored as it is. The other pairs give 128 + 255 *
        // (1 - 128 / 255) = 255. That holds even for "modulate", whose colour factors would leave
        // 128, so alpha has to follow a formula of its own.
        if (c.blend == BlendFunc::disable()) {
            EXPECT_NEAR(f.at(36, 64).a, 128, 1);
        } else {
            EXPECT_EQ(f.at(36, 64).a, 255) << "alpha accumulates as source + destination * (1 - source alpha)";
        }
    }
}

TEST_F(GlesTest, BatchesConsecutiveDrawsOfOneTextureAndBreaksOnChange) {
    Texture2D* t1 = rt::newTexture(rt::solidImage(8, 8, Color4B(255, 0, 0, 255)));
    Texture2D* t2 = rt::newTexture(rt::solidImage(8, 8, Color4B(0, 255, 0, 255)));
    // The two lists run side by side, one entry per quad. A new GL draw is expected where the
    // texture or the blend differs from the quad before: the runs 1 1 1, 2 2 and 1 make three.
    struct Case {
        const char* name;
        std::vector<int> textures;  // 1 or 2 per quad
        std::vector<int> additive;  // 1 where the quad is additive
        int glDraws;
    } cases[] = {
        {"one texture", std::vector<int>(100, 1), std::vector<int>(100, 0), 1},
        {"alternating", {1, 2, 1, 2, 1, 2}, {0, 0, 0, 0, 0, 0}, 6},
        {"runs", {1, 1, 1, 2, 2, 1}, {0, 0, 0, 0, 0, 0}, 3},
        {"blend change", {1, 1, 1, 1}, {0, 0, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gles->beginFrame(Color4B(0, 0, 0, 255));
        for (size_t k = 0; k < c.textures.size(); ++k) {
            // The quads stand ten to a row, 70 apart and 60 wide, with rows 120 apart. They never
            // overlap, and even the hundredth, at 630, 1080, lies inside the frame.
            const float x = float(k % 10) * 70.f, y = float(k / 10) * 120.f;
            quad(*gles, c.textures[k] == 1 ? t1 : t2, Rect(x, y, 60, 100), Color4B(255, 255, 255, 255),
                 c.additive[k] ? BlendFunc::additive() : BlendFunc::alphaNonPremultiplied());
        }
        gles->endFrame();
        // The frame statistics count the calls made by the caller, and the second counter counts
        // what reached GL after merging, so the first case expects 100 and 1.
        EXPECT_EQ(gles->frameStats().drawCalls, int(c.textures.size()));
        EXPECT_EQ(gles->glDrawsLastFrame(), c.glDraws);
    }
    // The batches still draw each quad with its own texture.
    rt::Frame f = rt::grab(*gles);
    // This frame is from the last case. Its first quad spans 0 to 60 by 0 to 100, so the point is
    // its centre and shows the first texture's red.
    EXPECT_COLOR_NEAR(f.at(30, 50), Color4B(255, 0, 0, 255));
    t1->release();
    t2->release();
}

TEST_F(GlesTest, ClipBadIndicesAndTexturesThatOutliveTheRenderer) {
    Texture2D* t = rt::newTexture(rt::solidImage(4, 4, Color4B(0, 0, 255, 255)));
    gles->beginFrame(Color4B(0, 0, 0, 255));
    // Clip to the lower-left design quarter: the full-screen quad shows only there.
    gles->setClipRect(Rect(0, 0, 360, 640));
    quad(*gles, t, Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
    // The clip has to end here, because the triangles below lie to the right of it and would be
    // cut away.
    gles->clearClipRect();
    // A triangle naming a missing vertex is dropped; its neighbour still draws.
    Vertex v[3] = {{Vec2(400, 700), Vec2(0, 0), Color4B(0, 255, 0, 255)},
                   {Vec2(700, 700), Vec2(1, 0), Color4B(0, 255, 0, 255)},
                   {Vec2(700, 1200), Vec2(1, 1), Color4B(0, 255, 0, 255)}};
    // Index 7 is past the three vertices given. Both triangles are in one call, so the test shows
    // that only the bad one is dropped, not the whole draw.
    const int idx[6] = {0, 1, 7, 0, 1, 2};
    gles->drawTriangles(nullptr, v, 3, idx, 6, BlendFunc::disable());
    gles->endFrame();
    rt::Frame f = rt::grab(*gles);
    // The first point is inside the clip, the next two are to its right and above it and keep the
    // clear colour, and the last is inside the valid triangle, whose slanted edge is near y = 1167
    // at x = 680.
    EXPECT_COLOR_NEAR(f.at(100, 100), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(f.at(500, 100), Color4B(0, 0, 0, 255));
    EXPECT_COLOR_NEAR(f.at(100, 900), Color4B(0, 0, 0, 255));
    EXPECT_COLOR_NEAR(f.at(680, 750), Color4B(0, 255, 0, 255));

    // New pixels in the same texture are uploaded again.
    t->updateWithImage(rt::solidImage(4, 4, Color4B(255, 255, 0, 255)));
    gles->beginFrame(Color4B(0, 0, 0, 255));
    quad(*gles, t, Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), BlendFunc::disable());
    gles->endFrame();
    // Blue here would mean that the renderer still drew the copy uploaded for the first frame.
    EXPECT_COLOR_NEAR(rt::grab(*gles).at(360, 640), Color4B(255, 255, 0, 255));

    // The texture outlives the renderer and its context, and draws on the next.
    gles.reset();
    // GL objects belong to the context that made them, so the new surface cannot use the old
    // upload and needs one of its own from the same Texture2D.
    gles = GlesSurface::createHeadless(72, 128);
    ASSERT_TRUE(gles);
    gles->setDesignSize(Size(72, 128));
    gles->beginFrame(Color4B(0, 0, 0, 255));
    quad(*gles, t, Rect(0, 0, 72, 128), Color4B(255, 255, 255, 255), BlendFunc::disable());
    gles->endFrame();
    // Yellow rather than blue shows that the texture kept its updated pixels after the first
    // context was gone.
    EXPECT_COLOR_NEAR(rt::grab(*gles).at(36, 64), Color4B(255, 255, 0, 255));
    t->release();
}
