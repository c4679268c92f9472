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
        auto draw = [&](Renderer& r) {
            r.setDesignSize(Size(200, 200));
            r.beginFrame(Color4B(20, 40, 60, 255));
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
            r.endFrame();
            return rt::grab(r);
        };
        OffscreenRenderer off(200, 200);
        SdlWindowRenderer win("test", 200, 200, false);
        ASSERT_TRUE(off.isValid());
        ASSERT_TRUE(win.isValid());
        win.setKeepLastFrame(true);
        const rt::Frame a = draw(off), b = draw(win);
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
