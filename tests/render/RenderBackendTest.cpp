// The SDL backends: design-space mapping, blend functions, textures that
// outlive a renderer, clipping and PNG output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <SDL.h>
#include <unistd.h>

#include "RenderSupport.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

namespace {

const Color4B kWhiteOpaque(255, 255, 255, 255);

void quad(Renderer& r, Texture2D* t, const Rect& d, Color4B c, const BlendFunc& blend) {
    Vertex v[4] = {{Vec2(d.minX(), d.minY()), Vec2(0, 1), c},
                   {Vec2(d.maxX(), d.minY()), Vec2(1, 1), c},
                   {Vec2(d.minX(), d.maxY()), Vec2(0, 0), c},
                   {Vec2(d.maxX(), d.maxY()), Vec2(1, 0), c}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(t, v, 4, idx, 6, blend);
}

}  // namespace

TEST(RenderBackend, ExactFitStretchesDesignSpaceOnBothAxesWithYUp) {
    // A red rectangle over the lower-left design quarter must cover the
    // lower-left output quarter whatever the output's aspect ratio.
    struct Case {
        int w, h;
    } cases[] = {{720, 1280}, {360, 1280}, {1080, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OffscreenRenderer r(c.w, c.h);
        ASSERT_TRUE(r.isValid());
        r.beginFrame(Color4B(0, 0, 0, 255));
        quad(r, nullptr, Rect(0, 0, 360, 640), Color4B(255, 0, 0, 255), BlendFunc::disable());
        r.endFrame();
        rt::Frame f = rt::grab(r);
        ASSERT_EQ(f.width, c.w);
        ASSERT_EQ(f.height, c.h);
        EXPECT_COLOR_NEAR(f.at(c.w / 4, c.h / 4), Color4B(255, 0, 0, 255));
        EXPECT_COLOR_NEAR(f.at(c.w / 2 - 2, c.h / 2 - 2), Color4B(255, 0, 0, 255));
        EXPECT_COLOR_NEAR(f.at(c.w / 2 + 2, c.h / 4), Color4B(0, 0, 0, 255));
        EXPECT_COLOR_NEAR(f.at(c.w / 4, c.h / 2 + 2), Color4B(0, 0, 0, 255));
    }
}

TEST(RenderBackend, BlendFunctionsOverAKnownBackground) {
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    // The software target takes only SDL's standard modes; premultiplied
    // alpha falls back to alpha blending there.
    EXPECT_FALSE(r.supportsCustomBlend());
    const Color4B src(200, 50, 0, 128);
    const float a = 128.f / 255.f;
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;
    } cases[] = {
        {"alpha", BlendFunc::alphaNonPremultiplied(),
         Color4B(uint8_t(200 * a + 100 * (1 - a)), uint8_t(50 * a + 100 * (1 - a)), uint8_t(100 * (1 - a)), 255)},
        {"additive", BlendFunc::additive(), Color4B(uint8_t(200 * a + 100), uint8_t(50 * a + 100), 100, 255)},
        {"opaque", BlendFunc::disable(), Color4B(200, 50, 0, 255)},
        {"modulate", {BlendFactor::DstColor, BlendFactor::Zero}, Color4B(200 * 100 / 255, 50 * 100 / 255, 0, 255)},
        {"premultiplied (fallback)", BlendFunc::alphaPremultiplied(),
         Color4B(uint8_t(200 * a + 100 * (1 - a)), uint8_t(50 * a + 100 * (1 - a)), uint8_t(100 * (1 - a)), 255)},
    };
    Texture2D* white = rt::newTexture(rt::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    for (const Case& c : cases) {
        for (Texture2D* t : {static_cast<Texture2D*>(nullptr), white}) {
            SCOPED_TRACE(std::string(c.name) + (t ? " textured" : " untextured"));
            r.beginFrame(Color4B(100, 100, 100, 255));
            quad(r, t, Rect(10, 10, 40, 40), src, c.blend);
            r.endFrame();
            rt::Frame f = rt::grab(r);
            EXPECT_COLOR_NEAR(f.at(30, 30), c.expected);
            EXPECT_COLOR_NEAR(f.at(60, 100), Color4B(100, 100, 100, 255));
        }
    }
    white->release();
}

TEST(RenderBackend, TextureIsRemadeForEachRendererAndAfterAnUpdate) {
    Texture2D* t = rt::newTexture(rt::solidImage(8, 8, Color4B(0, 0, 255, 255)));
    for (int round = 0; round < 2; ++round) {
        // A fresh renderer each round: the first one and its SDL texture are gone.
        OffscreenRenderer r(72, 128);
        r.setDesignSize(Size(72, 128));
        r.beginFrame(Color4B(0, 0, 0, 255));
        quad(r, t, Rect(0, 0, 72, 128), Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        EXPECT_COLOR_NEAR(rt::grab(r).at(36, 64), Color4B(0, 0, 255, 255)) << "round " << round;

        t->updateWithImage(rt::solidImage(16, 16, Color4B(0, 255, 0, 255)));
        r.beginFrame(Color4B(0, 0, 0, 255));
        quad(r, t, Rect(0, 0, 72, 128), Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        EXPECT_COLOR_NEAR(rt::grab(r).at(36, 64), Color4B(0, 255, 0, 255)) << "round " << round;
        t->updateWithImage(rt::solidImage(8, 8, Color4B(0, 0, 255, 255)));
    }
    t->release();
}

TEST(RenderBackend, TexturesDrawnBySdlAndByTheFillerShowTheirCurrentPixels) {
    // The offscreen target gives SDL its copy of a texture only when SDL
    // draws it (an unscaled blended sprite), and the filler its own when it
    // draws it (a scaled one): each must follow the texture's updates, in
    // any order, also when the size changes.
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    const Color4B blue(0, 0, 255, 200), green(0, 255, 0, 200), red(255, 0, 0, 200);
    Texture2D* t = rt::newTexture(rt::solidImage(8, 8, blue));
    struct Step {
        const char* name;
        Color4B picture;  // the texture's pixels from this step on
        int size;
        bool bySdl;
    } steps[] = {
        {"SDL first", blue, 8, true}, {"then the filler", blue, 8, false}, {"updated, filler", green, 8, false},
        {"then SDL", green, 8, true}, {"resized, SDL", red, 12, true},     {"then the filler", red, 12, false},
    };
    Color4B current = blue;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (!(s.picture == current) || s.size != t->getPixelsWide()) {
            t->updateWithImage(rt::solidImage(s.size, s.size, s.picture));
            current = s.picture;
        }
        r.beginFrame(Color4B(0, 0, 0, 255));
        const float side = s.bySdl ? float(s.size) : 40.f;
        quad(r, t, Rect(20, 20, side, side), Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        const Color4B want(uint8_t(s.picture.r * 200 / 255), uint8_t(s.picture.g * 200 / 255),
                           uint8_t(s.picture.b * 200 / 255), 255);
        EXPECT_COLOR_NEAR(rt::grab(r).at(24, 24), want);
    }
    t->release();
}

TEST(RenderBackend, ClipRectLimitsDrawingUntilTheNextFrame) {
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    r.beginFrame(Color4B(0, 0, 0, 255));
    r.setClipRect(Rect(0, 0, 36, 128));
    quad(r, nullptr, Rect(0, 0, 72, 128), Color4B(255, 0, 0, 255), BlendFunc::disable());
    r.endFrame();
    rt::Frame f = rt::grab(r);
    EXPECT_COLOR_NEAR(f.at(10, 64), Color4B(255, 0, 0, 255));
    EXPECT_COLOR_NEAR(f.at(60, 64), Color4B(0, 0, 0, 255));

    r.beginFrame(Color4B(0, 0, 0, 255));
    quad(r, nullptr, Rect(0, 0, 72, 128), Color4B(255, 0, 0, 255), BlendFunc::disable());
    r.endFrame();
    EXPECT_COLOR_NEAR(rt::grab(r).at(60, 64), Color4B(255, 0, 0, 255));
}

TEST(RenderBackend, TheClearIsLeftOutOnlyUnderAnOpaqueFillOfTheWholeTarget) {
    // The frame before leaves red everywhere; each frame below clears to
    // black first, so red must not show through anything but the fill.
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    auto redFrame = [&] {
        r.beginFrame(Color4B(255, 0, 0, 255));
        r.endFrame();
    };
    const Color4B black(0, 0, 0, 255);
    redFrame();
    r.beginFrame(black);
    quad(r, nullptr, Rect(0, 0, 72, 128), Color4B(0, 0, 255, 255), BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    EXPECT_COLOR_NEAR(rt::grab(r).at(36, 64), Color4B(0, 0, 255, 255));

    redFrame();
    r.beginFrame(black);
    quad(r, nullptr, Rect(0, 0, 72, 128), Color4B(0, 0, 255, 128), BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    EXPECT_COLOR_NEAR(rt::grab(r).at(36, 64), Color4B(0, 0, 128, 255));

    redFrame();
    r.beginFrame(black);
    r.setClipRect(Rect(0, 0, 36, 128));
    quad(r, nullptr, Rect(0, 0, 72, 128), Color4B(0, 0, 255, 255), BlendFunc::disable());
    r.endFrame();
    EXPECT_COLOR_NEAR(rt::grab(r).at(10, 64), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(rt::grab(r).at(60, 64), black);

    redFrame();
    r.beginFrame(black);
    quad(r, nullptr, Rect(0, 0, 72, 100), Color4B(0, 0, 255, 255), BlendFunc::disable());
    r.endFrame();
    EXPECT_COLOR_NEAR(rt::grab(r).at(36, 10), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(rt::grab(r).at(36, 120), black);
}

TEST(RenderBackend, LastFrameWrittenAsPngReadsBackTheSame) {
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    r.beginFrame(Color4B(10, 20, 30, 255));
    quad(r, nullptr, Rect(0, 0, 20, 30), Color4B(250, 128, 5, 255), BlendFunc::disable());
    r.endFrame();

    auto dir = std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(PngWriter::writeLastFrame(r, path));

    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    rt::Frame drawn = rt::grab(r);
    ASSERT_EQ(back.getWidth(), 72);
    ASSERT_EQ(back.getHeight(), 128);
    EXPECT_EQ(back.getData(), drawn.rgba);

    // An unwritable place fails cleanly and leaves nothing behind.
    std::string bad = (dir / "missing" / "frame.png").string();
    EXPECT_FALSE(PngWriter::writeLastFrame(r, bad));
    EXPECT_FALSE(std::filesystem::exists(bad + ".part"));
    std::filesystem::remove_all(dir);
}

TEST(RenderBackend, WindowTargetNeedsNoRealDisplayUnderTheDummyDriver) {
    // The tests run with SDL_VIDEODRIVER=dummy: a window renderer can still
    // be made (software) and draws the same triangles.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        SdlWindowRenderer w("test", 90, 160, false);
        ASSERT_TRUE(w.isValid());
        w.setKeepLastFrame(true);
        w.beginFrame(Color4B(0, 0, 0, 255));
        quad(w, nullptr, Rect(0, 0, 360, 640), Color4B(0, 255, 0, 255), BlendFunc::disable());
        w.endFrame();
        rt::Frame f = rt::grab(w);
        ASSERT_EQ(f.width, 90);
        EXPECT_COLOR_NEAR(f.at(20, 40), Color4B(0, 255, 0, 255));
        EXPECT_COLOR_NEAR(f.at(70, 120), Color4B(0, 0, 0, 255));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderBackend, ATriangleWithAMissingVertexIsDroppedAlone) {
    // Two quads in one call; the second quad's second triangle names vertex
    // 9 of 8. The first quad and the good half of the second still draw.
    OffscreenRenderer r(72, 128);
    ASSERT_TRUE(r.isValid());
    r.setDesignSize(Size(72, 128));
    Texture2D* white = rt::newTexture(rt::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    const Color4B c(0, 255, 0, 255);
    Vertex v[8] = {{Vec2(0, 0), Vec2(0, 1), c},   {Vec2(20, 0), Vec2(1, 1), c}, {Vec2(0, 20), Vec2(0, 0), c},
                   {Vec2(20, 20), Vec2(1, 0), c}, {Vec2(40, 0), Vec2(0, 1), c}, {Vec2(60, 0), Vec2(1, 1), c},
                   {Vec2(40, 20), Vec2(0, 0), c}, {Vec2(60, 20), Vec2(1, 0), c}};
    const int idx[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 9};
    r.beginFrame(Color4B(0, 0, 0, 255));
    r.drawTriangles(white, v, 8, idx, 12, BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    EXPECT_EQ(r.frameStats().drawCalls, 1);
    EXPECT_EQ(r.frameStats().triangles, 3);
    rt::Frame f = rt::grab(r);
    EXPECT_COLOR_NEAR(f.at(10, 10), c);
    EXPECT_COLOR_NEAR(f.at(43, 5), c);  // the good half of the second quad
    EXPECT_COLOR_NEAR(f.at(57, 17), Color4B(0, 0, 0, 255));
    white->release();
}

TEST(RenderBackend, OffscreenSpansMatchWhatSdlDrawsOnAWindow) {
    // The offscreen target fills sprite quads itself; a window (SDL's own
    // software renderer under the dummy driver) draws them through SDL. Both
    // must show the same picture: placement, orientation, flips, tint,
    // opacity, blend modes and the clip, up to a pixel at the edges.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // Four coloured quarters and a half-transparent bottom row.
        Texture2D* tex = rt::newTexture(rt::makeImage(16, 16, [](int x, int y) {
            if (y == 15) return Color4B(255, 255, 255, 128);
            if (y < 8) return x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
            return x < 8 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 0, 200);
        }));
        tex->setAliasTexParameters();  // SDL scales with nearest texels too
        auto scene = [&](Renderer& r) {
            struct Q {
                Vec2 at;
                float w, h, degrees;
                bool flipX;
                Color4B color;
                BlendFunc blend;
            };
            const Q quads[] = {
                {{30, 30}, 32, 32, 0, false, {255, 255, 255, 255}, BlendFunc::alphaNonPremultiplied()},
                {{100, 40}, 48, 24, 0, true, {255, 255, 255, 255}, BlendFunc::alphaNonPremultiplied()},
                {{160, 40}, 40, 40, 30, false, {255, 255, 255, 255}, BlendFunc::alphaNonPremultiplied()},
                {{40, 110}, 40, 40, 0, false, {255, 128, 64, 160}, BlendFunc::alphaNonPremultiplied()},
                {{110, 110}, 44, 44, 0, false, {255, 255, 255, 255}, {BlendFactor::SrcAlpha, BlendFactor::One}},
                {{165, 160}, 60, 60, 0, false, {200, 200, 255, 255}, BlendFunc::alphaNonPremultiplied()},
            };
            for (const Q& q : quads) {
                // Corners around the centre, turned clockwise by `degrees`.
                const float c = std::cos(q.degrees * float(M_PI) / 180.f),
                            s = std::sin(q.degrees * float(M_PI) / 180.f);
                auto at = [&](float dx, float dy) { return Vec2(q.at.x + dx * c + dy * s, q.at.y - dx * s + dy * c); };
                const float u0 = q.flipX ? 1.f : 0.f, u1 = q.flipX ? 0.f : 1.f;
                Vertex v[4] = {{at(-q.w / 2, -q.h / 2), Vec2(u0, 1), q.color},
                               {at(q.w / 2, -q.h / 2), Vec2(u1, 1), q.color},
                               {at(-q.w / 2, q.h / 2), Vec2(u0, 0), q.color},
                               {at(q.w / 2, q.h / 2), Vec2(u1, 0), q.color}};
                if (&q == &quads[5]) r.setClipRect(Rect(150, 150, 50, 50));  // the last one half clipped away
                r.drawTriangles(tex, v, 4, Sprite::kQuadIndices, 6, q.blend);
            }
        };
        rt::TargetAndWindow targets(200, 200);
        ASSERT_TRUE(targets.valid());
        const auto [a, b] = targets.drawBoth(Color4B(20, 40, 60, 255), scene);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differing = 0, drawn = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (!rt::near(b.at(x, y), Color4B(20, 40, 60, 255), 0)) ++drawn;
                if (!rt::near(a.at(x, y), b.at(x, y), 4)) ++differing;
            }
        }
        EXPECT_GT(drawn, 6000);
        EXPECT_LT(differing, drawn / 25) << differing << " of " << drawn << " pixels differ";
        // Spot checks on the offscreen frame: the flipped quad has green on the left.
        EXPECT_COLOR_NEAR(a.at(84, 45), Color4B(0, 255, 0, 255));
        EXPECT_COLOR_NEAR(a.at(30 - 8, 30 + 8), Color4B(255, 0, 0, 255));
        EXPECT_COLOR_NEAR(a.at(190, 140), Color4B(20, 40, 60, 255));  // clipped away
        tex->release();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderBackend, MagnifiedTexturesAreSmoothUnlessTheyAskForNearestTexels) {
    // A black|white texture of 2 x 1 texels stretched over 40 x 20 pixels:
    // smooth by default (a ramp across the middle, as SDL scales), hard with
    // nearest texels.
    Texture2D* tex = rt::newTexture(
        rt::makeImage(2, 1, [](int x, int) { return x == 0 ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255); }));
    OffscreenRenderer r(72, 128);
    r.setDesignSize(Size(72, 128));
    auto grey = [&](int x) {
        r.beginFrame(Color4B(255, 0, 0, 255));
        quad(r, tex, Rect(10, 10, 40, 20), Color4B(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        return int(rt::grab(r).at(x, 20).g);
    };
    EXPECT_LT(grey(11), 20);
    EXPECT_GT(grey(48), 235);
    const int leftOfMiddle = grey(27), rightOfMiddle = grey(32);
    EXPECT_GT(leftOfMiddle, 40);
    EXPECT_LT(rightOfMiddle, 215);
    EXPECT_LT(leftOfMiddle, rightOfMiddle);
    tex->setAliasTexParameters();
    EXPECT_EQ(grey(27), 0);
    EXPECT_EQ(grey(32), 255);
    tex->release();
}

TEST(RenderBackend, QuadsFarOffTheTargetHugeOrFlatTouchOnlyTheClip) {
    // Quads the span filler must keep inside the target and the clip: one
    // far larger than the target, one far away, flat ones, one turned.
    Texture2D* tex = rt::newTexture(rt::solidImage(4, 4, Color4B(0, 255, 0, 255)));
    tex->setAliasTexParameters();
    OffscreenRenderer r(64, 64);
    r.setDesignSize(Size(64, 64));
    const Color4B tint(255, 255, 255, 254);  // tinted: drawn by the spans, not SDL's blit
    r.beginFrame(Color4B(0, 0, 0, 255));
    r.setClipRect(Rect(16, 16, 32, 32));
    const Rect rects[] = {Rect(-1e5f, -1e5f, 2e5f, 2e5f), Rect(5e4f, 5e4f, 10, 10), Rect(10, 10, 0, 30),
                          Rect(10, 10, 30, 0), Rect(-3e4f, 20, 1e-3f, 1e4f)};
    for (const Rect& d : rects) quad(r, tex, d, tint, BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    rt::Frame f = rt::grab(r);
    int inside = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inClip = x >= 16 && x < 48 && y >= 16 && y < 48;
            const bool green = rt::near(f.at(x, y), Color4B(0, 254, 0, 255));
            inside += inClip && green;
            outside += !inClip && !rt::near(f.at(x, y), Color4B(0, 0, 0, 255));
        }
    EXPECT_EQ(inside, 32 * 32);
    EXPECT_EQ(outside, 0);
    tex->release();
}

TEST(RenderBackend, ExactFitCoversEveryOutputSizeToTheLastPixel) {
    // The design area stretched over outputs whose scale is no round number
    // (500 / 720 has no exact float): a full-screen rectangle reaches the last
    // column and row, on the rectangle fill and on the triangle path alike.
    const struct { int w, h; } sizes[] = {{500, 1200}, {481, 857}, {333, 777}, {719, 1279}, {1080, 1920}, {720, 1280}};
    Texture2D* white = rt::newTexture(rt::solidImage(4, 4, Color4B(255, 255, 255, 255)));
    for (const auto& s : sizes) {
        for (Texture2D* texture : {static_cast<Texture2D*>(nullptr), white}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (texture ? " textured" : " untextured"));
            OffscreenRenderer r(s.w, s.h);
            ASSERT_TRUE(r.isValid());
            r.beginFrame(Color4B(0, 0, 0, 255));
            quad(r, texture, Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), BlendFunc::disable());
            r.endFrame();
            rt::Frame f = rt::grab(r);
            int uncovered = 0;
            for (int x = 0; x < s.w; ++x)
                uncovered += !rt::near(f.at(x, 0), kWhiteOpaque) + !rt::near(f.at(x, s.h - 1), kWhiteOpaque);
            for (int y = 0; y < s.h; ++y)
                uncovered += !rt::near(f.at(0, y), kWhiteOpaque) + !rt::near(f.at(s.w - 1, y), kWhiteOpaque);
            EXPECT_EQ(uncovered, 0) << "edge pixels left black";
        }
    }
    white->release();
}

TEST(RenderBackend, AFramesBaseDrawnLateLooksAsDrawnInOrder) {
    // The offscreen target keeps what a frame starts with (the clear, an
    // opaque colour over everything, an opaque full-size copy) pending and
    // paints it only where later drawing does not copy over it. A window
    // (SDL's own renderer) draws every call in order: both must give the
    // same pixels, whatever comes next.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        constexpr int W = 120, H = 200;
        Texture2D* back = rt::newTexture(rt::makeImage(
            W, H, [](int x, int y) { return Color4B(uint8_t(x * 2), uint8_t(y), uint8_t((x * y) % 251), 255); }));
        Texture2D* board = rt::newTexture(
            rt::makeImage(W, 80, [](int x, int y) { return Color4B(uint8_t(250 - x), uint8_t(3 * y), 40, 255); }));
        Texture2D* piece = rt::newTexture(rt::makeImage(16, 16, [](int x, int y) {
            return Color4B(255, uint8_t(16 * x), uint8_t(16 * y), uint8_t(x < 4 ? 0 : 60 + 12 * y));
        }));
        for (Texture2D* t : {back, board, piece}) t->setAliasTexParameters();
        const BlendFunc blend = BlendFunc::alphaNonPremultiplied();
        const Color4B white = kWhiteOpaque;
        using Steps = std::function<void(Renderer&)>;
        auto colour = [](Renderer& r) {
            quad(r, nullptr, Rect(0, 0, W, H), Color4B(10, 200, 30, 255), BlendFunc::disable());
        };
        auto background = [&](Renderer& r) { quad(r, back, Rect(0, 0, W, H), white, blend); };
        auto boardRows = [&](Renderer& r) { quad(r, board, Rect(0, 60, W, 80), white, blend); };
        auto pieces = [&](Renderer& r) {
            quad(r, piece, Rect(10, 10, 16, 16), white, blend);                         // under the board's rows
            quad(r, piece, Rect(50, 100, 16, 16), white, blend);                        // on them
            quad(r, piece, Rect(90, 132, 16, 16), Color4B(255, 255, 255, 180), blend);  // across their edge
        };
        struct Case {
            const char* name;
            std::vector<Steps> steps;
        } cases[] = {
            {"clear only", {}},
            {"colour, background, board, pieces", {colour, background, boardRows, pieces}},
            {"pieces under a colour", {pieces, colour}},
            {"pieces under the background", {pieces, background, boardRows}},
            {"background then colour", {background, colour, pieces}},
            {"board rows over the clear", {boardRows, pieces}},
            {"a triangle under the background in the same call",
             {[&](Renderer& r) {
                  // SDL draws the lone triangle; the quad after it covers it.
                  const Vertex v[7] = {{Vec2(5, 5), Vec2(0, 1), white},         {Vec2(60, 8), Vec2(0.5f, 1), white},
                                       {Vec2(20, 90), Vec2(0.2f, 0.3f), white}, {Vec2(0, 0), Vec2(0, 1), white},
                                       {Vec2(W, 0), Vec2(1, 1), white},         {Vec2(0, H), Vec2(0, 0), white},
                                       {Vec2(W, H), Vec2(1, 0), white}};
                  const int idx[9] = {0, 1, 2, 3, 4, 5, 5, 4, 6};
                  r.drawTriangles(back, v, 7, idx, 9, blend);
              },
              pieces}},
            {"a narrower board",
             {background, [&](Renderer& r) { quad(r, board, Rect(4, 60, W - 8, 80), white, blend); }}},
            {"a scaled background",
             {[&](Renderer& r) { quad(r, back, Rect(-W / 2, -H / 2, 2 * W, 2 * H), white, blend); }, boardRows}},
            {"a faded board",
             {background,
              [&](Renderer& r) { quad(r, board, Rect(0, 60, W, 80), Color4B(255, 255, 255, 128), blend); }}},
            {"under a clip",
             {[&](Renderer& r) { r.setClipRect(Rect(0, 0, W, 100)); }, colour, background,
              [&](Renderer& r) { r.clearClipRect(); }, boardRows}},
        };
        rt::TargetAndWindow targets(W, H);
        ASSERT_TRUE(targets.valid());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto [a, b] = targets.drawBoth(Color4B(90, 20, 70, 255), [&](Renderer& r) {
                for (const Steps& s : c.steps) s(r);
            });
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            int differing = 0;
            std::string first;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // (faded quads: SDL rounds the fade its own way, by a level or two)
                    if (rt::near(a.at(x, y), b.at(x, y), 3)) continue;
                    if (differing++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + rt::str(a.at(x, y)) +
                                " offscreen, " + rt::str(b.at(x, y)) + " window";
                }
            EXPECT_EQ(differing, 0) << "first at " << first;
        }
        for (Texture2D* t : {back, board, piece}) t->release();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderBackend, GlowsBatchedAcrossCallsLookAsFilledOneByOne) {
    // Smooth magnified quads wait in a batch and are filled together when
    // something else is drawn. Read back after every call (which fills what
    // waits), the same calls must give the same pixels: the batch keeps the
    // painter's order with whatever comes between.
    constexpr int W = 160, H = 200;
    Texture2D* glow = rt::newTexture(rt::makeImage(16, 12, [](int x, int y) {
        const int d = std::abs(2 * x - 15) + std::abs(2 * y - 11);
        return Color4B(255, uint8_t(200 - 6 * d), uint8_t(9 * x), uint8_t(d > 20 ? 0 : 250 - 12 * d));
    }));
    Texture2D* other = rt::newTexture(rt::makeImage(
        8, 8, [](int x, int y) { return Color4B(uint8_t(30 * x), 40, uint8_t(30 * y), uint8_t(120 + 10 * x)); }));
    Texture2D* piece = rt::newTexture(
        rt::makeImage(16, 16, [](int x, int y) { return Color4B(20, uint8_t(16 * x), 200, uint8_t(100 + 8 * y)); }));
    Texture2D* back = rt::newTexture(rt::solidImage(W, H, Color4B(60, 70, 80, 255)));
    for (Texture2D* t : {piece, back}) t->setAliasTexParameters();
    const BlendFunc blend = BlendFunc::alphaNonPremultiplied(), add{BlendFactor::SrcAlpha, BlendFactor::One};
    bool readEach = false;
    std::vector<uint8_t> read, before;
    int changed = 0;  // read-backs that found the last glow drawn
    auto after = [&](Renderer& r) {
        int w = 0, h = 0;
        if (!readEach || !r.readPixels(w, h, read)) return;
        changed += read != before;
        before.swap(read);
    };
    using Steps = std::function<void(Renderer&)>;
    auto glows = [&](Texture2D* t, const BlendFunc& b, int shift) {
        return [&, t, b, shift](Renderer& r) {
            for (int k = 0; k < 6; ++k) {
                quad(r, t, Rect(float(10 + 25 * k + shift), float(40 + 9 * (k % 3)), 52.f, 39.f),
                     Color4B(uint8_t(255 - 30 * k), 255, uint8_t(40 * k), uint8_t(80 + 25 * k)), b);
                after(r);
            }
        };
    };
    auto pieceOver = [&](Renderer& r) { quad(r, piece, Rect(40, 50, 16, 16), kWhiteOpaque, blend); };  // SDL's
    auto background = [&](Renderer& r) { quad(r, back, Rect(0, 0, W, H), kWhiteOpaque, blend); };
    struct Case {
        const char* name;
        std::vector<Steps> steps;
    } cases[] = {
        {"one texture", {background, glows(glow, blend, 0)}},
        {"a piece between", {background, glows(glow, blend, 0), pieceOver, glows(glow, blend, 7)}},
        {"another texture between", {glows(glow, blend, 0), glows(other, blend, 3), glows(glow, add, 5)}},
        {"additive then blended", {background, glows(glow, add, 0), glows(glow, blend, 2)}},
        {"covered by the background", {glows(glow, blend, 0), background, glows(glow, add, 4)}},
        {"under a clip",
         {background, [](Renderer& r) { r.setClipRect(Rect(20, 30, 90, 40)); }, glows(glow, blend, 0),
          [](Renderer& r) { r.clearClipRect(); }, glows(glow, blend, 9)}},
    };
    OffscreenRenderer batched(W, H), alone(W, H);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](Renderer& r, bool oneByOne) {
            readEach = oneByOne;
            r.setDesignSize(Size(W, H));
            r.beginFrame(Color4B(10, 20, 30, 255));
            for (const Steps& s : c.steps) s(r);
            r.endFrame();
            return rt::grab(r);
        };
        changed = 0;
        const rt::Frame a = draw(batched, false), b = draw(alone, true);
        EXPECT_GE(changed, 6) << "a read-back shows what was drawn before it";
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        EXPECT_TRUE(a.rgba == b.rgba) << "batched glows differ from glows filled one by one";
    }
    for (Texture2D* t : {glow, other, piece, back}) t->release();
}

TEST(RenderBackend, UnscaledSpritesOnTheOffscreenTargetLookAsSdlBlitsThem) {
    // The offscreen target draws unscaled blended sprites on whole pixels by
    // their texels' runs, with the arithmetic of SDL's own blitter: the same
    // pixels as a window, where SDL blits them, to the last level.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        constexpr int W = 200, H = 160;
        Texture2D* back = rt::newTexture(rt::makeImage(
            W, H, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y + 40), uint8_t((x * y) % 256), 255); }));
        Texture2D* piece = rt::newTexture(rt::makeImage(24, 20, [](int x, int y) {
            const int edge = std::min(std::min(x, y), std::min(23 - x, 19 - y));
            const uint8_t a = edge == 0 ? 0 : (edge < 5 ? uint8_t(50 * edge - 7) : 255);
            return Color4B(uint8_t(200 - 6 * x), uint8_t(9 * y), uint8_t(120 + x), a);
        }));
        for (Texture2D* t : {back, piece}) t->setAliasTexParameters();
        auto scene = [&](Renderer& r) {
            quad(r, back, Rect(0, 0, W, H), kWhiteOpaque, BlendFunc::alphaNonPremultiplied());
            for (int k = 0; k < 30; ++k)  // overlapping, some off the edges
                quad(r, piece, Rect(float(-10 + (k * 37) % 210), float(-8 + (k * 23) % 170), 24, 20), kWhiteOpaque,
                     BlendFunc::alphaNonPremultiplied());
            r.setClipRect(Rect(50, 40, 60, 50));
            quad(r, piece, Rect(95, 80, 24, 20), kWhiteOpaque, BlendFunc::alphaNonPremultiplied());
            r.clearClipRect();
        };
        rt::TargetAndWindow targets(W, H);
        ASSERT_TRUE(targets.valid());
        const auto [a, b] = targets.drawBoth(Color4B(0, 0, 0, 255), scene);
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        EXPECT_EQ(rt::countDiffering(a, b, 0), 0);
        for (Texture2D* t : {back, piece}) t->release();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderBackend, CopiesOfTheBackgroundOverItHideWhatWasDrawnThere) {
    // Copying the background's own texels back over it changes nothing where
    // nothing was drawn since, and the offscreen target leaves such a copy
    // out there; wherever anything was drawn (by the filler, by SDL, as a
    // rectangle, in a batch), the copy must still hide it, as on a window.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        constexpr int W = 160, H = 200;
        Texture2D* back = rt::newTexture(rt::makeImage(
            W, H, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(255 - y), uint8_t((x * 3 + y) % 256), 255); }));
        Texture2D* board = rt::newTexture(
            rt::makeImage(W, 60, [](int x, int y) { return Color4B(uint8_t(250 - x), uint8_t(4 * y), 40, 255); }));
        Texture2D* piece = rt::newTexture(rt::makeImage(16, 16, [](int x, int y) {
            return Color4B(255, uint8_t(16 * x), uint8_t(16 * y), uint8_t(x < 2 ? 0 : 120 + 8 * y));
        }));
        Texture2D* glow = rt::newTexture(
            rt::makeImage(8, 8, [](int x, int y) { return Color4B(250, 240, uint8_t(20 * x), uint8_t(40 + 20 * y)); }));
        for (Texture2D* t : {back, board, piece}) t->setAliasTexParameters();
        const BlendFunc blend = BlendFunc::alphaNonPremultiplied(), add{BlendFactor::SrcAlpha, BlendFactor::One};
        // A piece of the background laid back over its own place: the
        // texture rectangle of design rectangle d (y up, texture y down).
        auto backOver = [&](Renderer& r, const Rect& d) {
            const float u0 = d.minX() / W, u1 = d.maxX() / W, v0 = 1.f - d.maxY() / H, v1 = 1.f - d.minY() / H;
            Vertex v[4] = {{Vec2(d.minX(), d.minY()), Vec2(u0, v1), kWhiteOpaque},
                           {Vec2(d.maxX(), d.minY()), Vec2(u1, v1), kWhiteOpaque},
                           {Vec2(d.minX(), d.maxY()), Vec2(u0, v0), kWhiteOpaque},
                           {Vec2(d.maxX(), d.maxY()), Vec2(u1, v0), kWhiteOpaque}};
            r.drawTriangles(back, v, 4, Sprite::kQuadIndices, 6, blend);
        };
        auto scene = [&](Renderer& r) {
            quad(r, back, Rect(0, 0, W, H), kWhiteOpaque, blend);
            quad(r, board, Rect(0, 70, W, 60), kWhiteOpaque, blend);       // rows the background no longer shows
            quad(r, piece, Rect(10, 10, 16, 16), kWhiteOpaque, blend);     // the runs, as SDL blits
            quad(r, piece, Rect(40.5f, 12, 16, 16), kWhiteOpaque, blend);  // SDL's (between pixels)
            quad(r, piece, Rect(70, 8, 30, 24), Color4B(255, 255, 255, 200), blend);  // the filler's
            quad(r, piece, Rect(110, 14, 16, 16), kWhiteOpaque, add);                 // SDL's (additive)
            quad(r, nullptr, Rect(130, 150, 20, 30), Color4B(200, 30, 30, 255), BlendFunc::disable());  // a rectangle
            quad(r, glow, Rect(20, 150, 40, 36), Color4B(255, 255, 255, 180), blend);                   // a batch
            quad(r, piece, Rect(60, 150, 16, 16), kWhiteOpaque, blend);
            const Vertex triangle[3] = {{Vec2(85, 42), Vec2(0, 0), Color4B(20, 200, 90, 255)},
                                        {Vec2(115, 45), Vec2(0, 0), Color4B(20, 200, 90, 255)},
                                        {Vec2(100, 58), Vec2(0, 0), Color4B(20, 200, 90, 255)}};
            r.drawTriangles(nullptr, triangle, 3, nullptr, 0, blend);  // untextured: SDL's
            // The background laid back over all of that, and over rows
            // nothing was drawn on, and over the board's rows.
            for (float x = 0; x < W; x += 40) {
                backOver(r, Rect(x, 0, 40, 40));
                backOver(r, Rect(x, 140, 40, 60));
                backOver(r, Rect(x, 40, 40, 20));
            }
            backOver(r, Rect(0, 90, 40, 20));
        };
        rt::TargetAndWindow targets(W, H);
        ASSERT_TRUE(targets.valid());
        const auto [a, b] = targets.drawBoth(Color4B(0, 0, 0, 255), scene);
        EXPECT_EQ(rt::countDiffering(a, b, 3), 0);
        // Where the copies lie: the background itself, everything under them hidden.
        EXPECT_COLOR_NEAR(a.at(18, 18),
                          Color4B(18, uint8_t(255 - (H - 1 - 18)), uint8_t((18 * 3 + H - 1 - 18) % 256), 255));
        for (Texture2D* t : {back, board, piece, glow}) t->release();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
