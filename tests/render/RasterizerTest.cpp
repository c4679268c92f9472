// The span filler's fast paths (quarter turns read through a transposed copy,
// the general turned walk, bilinear magnification) against a plain per-pixel
// reference written here from the filler's contract: a pixel whose centre
// lies inside the quad takes the texel under that centre (or the bilinear mix
// of the four around it), tinted, blended with SDL's formulas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "tests/render/RenderSupport.h"

using namespace eng;

namespace {

constexpr int kSize = 96;

uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Every texel different, some clear, some half transparent, most opaque.
std::vector<uint32_t> noisyTexels(int w, int h) {
    std::vector<uint32_t> t(size_t(w) * size_t(h));
    uint32_t seed = 12345;
    for (uint32_t& p : t) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t rgb = (seed >> 8) & 0xFFFFFF;
        const uint32_t pick = (seed >> 3) & 7;
        const uint32_t a = pick == 0 ? 0 : (pick == 1 ? 100 + (seed & 63) : 255);
        p = (a << 24) | rgb;
    }
    return t;
}

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

uint32_t blendRef(uint32_t s, uint32_t d, SDL_Color c, SDL_BlendMode mode) {
    uint32_t sa = s >> 24, sr = channel(s, 16), sg = channel(s, 8), sb = channel(s, 0);
    sr = div255(sr * c.r), sg = div255(sg * c.g), sb = div255(sb * c.b), sa = div255(sa * c.a);
    if (mode == SDL_BLENDMODE_NONE) return (sa << 24) | (sr << 16) | (sg << 8) | sb;
    const uint32_t da = d >> 24, dr = channel(d, 16), dg = channel(d, 8), db = channel(d, 0);
    if (mode == SDL_BLENDMODE_ADD)
        return (da << 24) | (std::min(255u, dr + div255(sr * sa)) << 16) | (std::min(255u, dg + div255(sg * sa)) << 8) |
               std::min(255u, db + div255(sb * sa));
    const uint32_t ia = 255 - sa;
    return ((sa + div255(da * ia)) << 24) | (div255(sr * sa + dr * ia) << 16) | (div255(sg * sa + dg * ia) << 8) |
           div255(sb * sa + db * ia);
}

struct Target {
    const int wide, high;
    SDL_Surface* surface;
    explicit Target(int w = kSize, int h = kSize)
        : wide(w), high(h), surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        uint32_t* px = pixels();
        for (int i = 0; i < w * h; ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    }
    ~Target() { SDL_FreeSurface(surface); }
    uint32_t* pixels() const { return static_cast<uint32_t*>(surface->pixels); }
    std::vector<uint32_t> copy() const { return std::vector<uint32_t>(pixels(), pixels() + wide * high); }
};

// The quad of a w x h picture of texels (sx, sy, sw, sh), centred at (cx,
// cy), turned clockwise by degrees (screen y down), mirrored on request.
FlatQuad turnedQuad(float cx, float cy, float w, float h, double degrees, bool mirrored, float sx, float sy, float sw,
                    float sh, SDL_Color color) {
    const double r = degrees * M_PI / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    // Quarter turns exactly, as a sprite's own transform gives them.
    const float cq = std::fabs(c) < 1e-6f ? 0.f : c, sq = std::fabs(s) < 1e-6f ? 0.f : s;
    FlatQuad q;
    const float ax = w * cq, ay = w * sq, bx = -h * sq, by = h * cq;  // along the picture's x and y
    q.ox = cx - (ax + bx) / 2, q.oy = cy - (ay + by) / 2;
    q.ax = ax, q.ay = ay, q.bx = bx, q.by = by;
    q.u0 = mirrored ? sx + sw : sx, q.uA = mirrored ? -sw : sw, q.uB = 0;
    q.v0 = sy, q.vA = 0, q.vB = sh;
    q.color = color;
    return q;
}

struct Outcome {
    int compared = 0, skipped = 0, wrong = 0;
    std::string first;
};

// Compares the target with the reference drawn over `before`. Pixels whose
// centre lies within a hair of the quad's edge or of a texel boundary may take
// either side (floating-point order differs) and are not compared; channels
// may differ by `tolerance`.
Outcome compare(const FlatQuad& q, const std::vector<uint32_t>& tex, int tw, int th, SDL_BlendMode mode, bool smooth,
                const std::vector<uint32_t>& before, const Target& target, int tolerance) {
    Outcome o;
    const uint32_t* after = target.pixels();
    const double det = double(q.ax) * q.by - double(q.ay) * q.bx;
    const double la = std::hypot(q.ax, q.ay), lb = std::hypot(q.bx, q.by);
    for (int y = 0; y < target.high; ++y) {
        for (int x = 0; x < target.wide; ++x) {
            const double cx = x + 0.5 - q.ox, cy = y + 0.5 - q.oy;
            const double s = (cx * q.by - cy * q.bx) / det, t = (q.ax * cy - q.ay * cx) / det;
            const double u = q.u0 + s * q.uA + t * q.uB, v = q.v0 + s * q.vA + t * q.vB;
            const double hair = 1e-3;
            bool unsure = std::fabs(s * la) < hair || std::fabs((1 - s) * la) < hair || std::fabs(t * lb) < hair ||
                          std::fabs((1 - t) * lb) < hair;
            if (!smooth) unsure = unsure || std::fabs(u - std::round(u)) < hair || std::fabs(v - std::round(v)) < hair;
            if (unsure) {
                ++o.skipped;
                continue;
            }
            const uint32_t d = before[size_t(y) * size_t(target.wide) + size_t(x)];
            uint32_t want = d;
            if (s >= 0 && s < 1 && t >= 0 && t < 1) {
                auto at = [&](int i, int j) {
                    i = std::min(std::max(i, 0), tw - 1), j = std::min(std::max(j, 0), th - 1);
                    return tex[size_t(j) * size_t(tw) + size_t(i)];
                };
                uint32_t texel;
                if (smooth) {
                    const double fu = u - 0.5, fv = v - 0.5;
                    const int i = int(std::floor(fu)), j = int(std::floor(fv));
                    const double ex = fu - i, ey = fv - j;
                    texel = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const double top = channel(at(i, j), shift) * (1 - ex) + channel(at(i + 1, j), shift) * ex;
                        const double bot =
                            channel(at(i, j + 1), shift) * (1 - ex) + channel(at(i + 1, j + 1), shift) * ex;
                        texel |= uint32_t(std::lround(top * (1 - ey) + bot * ey)) << shift;
                    }
                } else {
                    texel = at(int(std::floor(u)), int(std::floor(v)));
                }
                want = blendRef(texel, d, q.color, mode);
            }
            const uint32_t got = after[size_t(y) * size_t(target.wide) + size_t(x)];
            ++o.compared;
            bool same = true;
            for (int shift = 0; shift < 32; shift += 8)
                same = same && std::abs(int(channel(got, shift)) - int(channel(want, shift))) <= tolerance;
            if (!same) {
                if (o.wrong++ == 0) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "first at (%d, %d): got %08x, want %08x", x, y, got, want);
                    o.first = buf;
                }
            }
        }
    }
    return o;
}

// Runs body once with the spans' SSSE3 loops (where the processor has them)
// and once with SSE2 alone: the two must give the same pixels.
template <typename Body>
void withEachInstructionSet(Body body) {
    for (bool ssse3 : {true, false}) {
        SCOPED_TRACE(ssse3 ? "SSSE3 where there is" : "SSE2");
        const bool was = useSsse3Spans(ssse3);
        body();
        useSsse3Spans(was);
    }
}

struct Case {
    const char* name;
    double degrees;
    float scale;
    bool mirrored;
    SDL_Color color;
    SDL_BlendMode mode;
};

}  // namespace

TEST(Rasterizer, TurnedQuadsMatchThePerPixelReference) {
    // Nearest texels: every pixel exact (1 per channel for the blend's
    // rounding), with and without the transposed copy quarter turns read.
    const int tw = 40, th = 24;
    const std::vector<uint32_t> tex = noisyTexels(tw, th);
    std::vector<uint32_t> transposed(tex.size());
    transposeTexels(tex.data(), tw, th, transposed.data());
    const SDL_Color plain{255, 255, 255, 255}, tinted{200, 120, 255, 160};
    const Case cases[] = {
        {"upright", 0, 1.f, false, plain, SDL_BLENDMODE_BLEND},
        {"upright scaled", 0, 1.37f, false, plain, SDL_BLENDMODE_BLEND},
        {"upright shrunk mirrored tinted", 0, 0.71f, true, tinted, SDL_BLENDMODE_BLEND},
        {"upright magnified opaque tint", 0, 2.317f, false, SDL_Color{90, 200, 255, 255}, SDL_BLENDMODE_BLEND},
        {"upright scaled copy", 0, 1.2137f, false, plain, SDL_BLENDMODE_NONE},
        {"upright scaled added", 0, 0.9131f, true, tinted, SDL_BLENDMODE_ADD},
        {"quarter", 90, 1.f, false, plain, SDL_BLENDMODE_BLEND},
        {"half", 180, 1.f, false, tinted, SDL_BLENDMODE_BLEND},
        {"three quarters", 270, 1.f, false, plain, SDL_BLENDMODE_ADD},
        {"quarter scaled", 90, 1.37f, false, tinted, SDL_BLENDMODE_BLEND},
        {"quarter shrunk mirrored", 270, 0.71f, true, plain, SDL_BLENDMODE_NONE},
        {"quarter mirrored tinted", 90, 1.f, true, tinted, SDL_BLENDMODE_ADD},
        {"turned 17", 17, 1.f, false, plain, SDL_BLENDMODE_BLEND},
        {"turned 133 scaled", 133, 1.6f, false, tinted, SDL_BLENDMODE_BLEND},
        {"turned 200 shrunk", 200, 0.8f, true, plain, SDL_BLENDMODE_ADD},
        {"turned 301", 301, 1.2f, false, plain, SDL_BLENDMODE_NONE},
        {"near quarter", 89.7, 1.f, false, plain, SDL_BLENDMODE_BLEND},
    };
    withEachInstructionSet([&] {
        for (const Case& c : cases) {
            for (bool withCopy : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (withCopy ? ", transposed copy" : ""));
                Target target;
                const std::vector<uint32_t> before = target.copy();
                const FlatQuad q =
                    turnedQuad(47.3f, 45.6f, 32 * c.scale, 20 * c.scale, c.degrees, c.mirrored, 4, 2, 32, 20, c.color);
                TexelSource src;
                src.texels = tex.data(), src.wide = tw, src.high = th;
                if (withCopy) src.transposed = transposed.data();
                fillQuad(q, src, c.mode, target.surface, SDL_Rect{0, 0, kSize, kSize});
                const Outcome o = compare(q, tex, tw, th, c.mode, false, before, target, 1);
                EXPECT_EQ(o.wrong, 0) << o.wrong << " of " << o.compared << " pixels differ; " << o.first;
                EXPECT_LT(o.skipped, o.compared / 20) << "too few pixels compared";
            }
        }
    });
    // A quarter turn does walk texture columns; an upright quad does not.
    EXPECT_TRUE(walksTextureColumns(turnedQuad(40, 40, 32, 20, 90, false, 0, 0, 32, 20, plain)));
    EXPECT_FALSE(walksTextureColumns(turnedQuad(40, 40, 32, 20, 180, false, 0, 0, 32, 20, plain)));
}

TEST(Rasterizer, WideQuadsAndQuadsCutByTheTargetMatchThePerPixelReference) {
    // Upright quads wider than the filler works out texel columns for at
    // once, quads running off every side of the target, and quads reading
    // the texture's edge columns, exactly as above.
    const int tw = 40, th = 24;
    const std::vector<uint32_t> tex = noisyTexels(tw, th);
    const SDL_Color plain{255, 255, 255, 255};
    struct Wide {
        const char* name;
        float cx, cy, scale;
        double degrees;
        bool mirrored;
        bool wholeTexture;  // else texels (4, 2) to (36, 22)
    } cases[] = {
        {"wide magnified", 350.3f, 40.2f, 21.f, 0, false, false},
        {"wide mirrored", 351.7f, 39.6f, 19.3f, 180, true, false},
        {"off the left", 20.4f, 41.3f, 3.137f, 0, false, false},
        {"off the right", 690.2f, 40.7f, 2.713f, 0, true, false},
        {"off the top and bottom", 300.f, 40.f, 4.9f, 90, false, false},
        {"off a corner turned", 8.f, 75.f, 3.3f, 31, false, false},
        {"whole texture magnified", 200.3f, 40.1f, 1.713f, 0, false, true},
        {"whole texture shrunk", 400.3f, 40.1f, 0.613f, 0, false, true},
        {"whole texture shrunk mirrored", 600.3f, 40.1f, 0.517f, 0, true, true},
    };
    withEachInstructionSet([&] {
        for (const Wide& c : cases) {
            for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
                SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
                Target target(700, 80);
                const std::vector<uint32_t> before = target.copy();
                const float sx = c.wholeTexture ? 0 : 4, sy = c.wholeTexture ? 0 : 2;
                const float sw = c.wholeTexture ? float(tw) : 32, sh = c.wholeTexture ? float(th) : 20;
                const FlatQuad q =
                    turnedQuad(c.cx, c.cy, sw * c.scale, sh * c.scale, c.degrees, c.mirrored, sx, sy, sw, sh, plain);
                TexelSource src;
                src.texels = tex.data(), src.wide = tw, src.high = th;
                fillQuad(q, src, mode, target.surface, SDL_Rect{0, 0, target.wide, target.high});
                const Outcome o = compare(q, tex, tw, th, mode, false, before, target, 1);
                EXPECT_EQ(o.wrong, 0) << o.wrong << " of " << o.compared << " pixels differ; " << o.first;
                EXPECT_LT(o.skipped, o.compared / 20) << "too few pixels compared";
            }
        }
    });
}

TEST(Rasterizer, MagnifiedSmoothQuadsMatchABilinearReference) {
    // Bilinear texels with 8-bit weights: within 3 per channel of the exact
    // mix (a texel's rounding, carried through the tint and the blend), which
    // itself is what SDL's linear scaling approximates.
    const int tw = 12, th = 9;
    const std::vector<uint32_t> tex = noisyTexels(tw, th);
    const SDL_Color colours[] = {{255, 255, 255, 255}, {255, 230, 120, 200}};
    for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
        for (const SDL_Color& colour : colours) {
            for (float scale : {2.f, 3.7f}) {
                SCOPED_TRACE("scale " + std::to_string(scale) + ", mode " + std::to_string(int(mode)));
                Target target;
                const std::vector<uint32_t> before = target.copy();
                const FlatQuad q = turnedQuad(48.2f, 47.9f, 10 * scale, 7 * scale, 0, false, 1, 1, 10, 7, colour);
                TexelSource src;
                src.texels = tex.data(), src.wide = tw, src.high = th, src.smooth = true;
                fillQuad(q, src, mode, target.surface, SDL_Rect{0, 0, kSize, kSize});
                const Outcome o = compare(q, tex, tw, th, mode, true, before, target, 3);
                EXPECT_EQ(o.wrong, 0) << o.wrong << " of " << o.compared << " pixels differ; " << o.first;
            }
        }
    }
}

TEST(Rasterizer, ATurnedSpriteShowsItsTextureAfterTheTextureChanges) {
    // A quarter-turned sprite reads a transposed copy of its texture on the
    // offscreen target; new texels must reach the screen all the same.
    OffscreenRenderer r(64, 64);
    r.setDesignSize(Size(64, 64));
    Texture2D* tex = rt::newTexture(rt::solidImage(8, 4, Color4B(255, 0, 0, 255)));
    auto draw = [&] {
        r.beginFrame(Color4B(0, 0, 0, 255));
        // Turned a quarter: the texture's x runs down the screen.
        Vertex v[4] = {{Vec2(20, 40), Vec2(0, 1), Color4B(255, 255, 255, 255)},
                       {Vec2(20, 8), Vec2(1, 1), Color4B(255, 255, 255, 255)},
                       {Vec2(36, 40), Vec2(0, 0), Color4B(255, 255, 255, 255)},
                       {Vec2(36, 8), Vec2(1, 0), Color4B(255, 255, 255, 255)}};
        r.drawTriangles(tex, v, 4, Sprite::kQuadIndices, 6, BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        return rt::grab(r);
    };
    EXPECT_COLOR_NEAR(draw().at(28, 24), Color4B(255, 0, 0, 255));
    ASSERT_TRUE(tex->updateWithImage(rt::solidImage(8, 4, Color4B(0, 0, 255, 255))));
    EXPECT_COLOR_NEAR(draw().at(28, 24), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(draw().at(50, 24), Color4B(0, 0, 0, 255));
    tex->release();
}

TEST(Rasterizer, APictureBlendedByItsRunsMatchesThePlainFill) {
    // A board-like picture: long clear and opaque stretches, soft edges,
    // scattered odd texels. Blended through its runs it must give exactly
    // the pixels fillQuad gives, wherever it lands and however it is clipped.
    const int tw = 90, th = 70;
    std::vector<uint32_t> tex = noisyTexels(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            uint32_t& t = tex[size_t(y) * tw + size_t(x)];
            const int cell = (x / 15 + y / 14) % 3;   // clear, opaque, or left noisy
            if ((x * 7 + y * 3) % 23 == 0) continue;  // odd texels inside the stretches
            if (cell == 0) t &= 0x00FFFFFFu;
            if (cell == 1) t |= 0xFF000000u;
        }
    OpacityRuns runs;
    findOpacityRuns(tex.data(), tw, th, runs);
    ASSERT_EQ(runs.rowStart.size(), size_t(th) + 1);
    EXPECT_LT(runs.runs.size(), size_t(tw * th / 8)) << "runs are stretches, not texels";
    const SDL_Color plain{255, 255, 255, 255};
    TexelSource src;
    src.texels = tex.data(), src.wide = tw, src.high = th;
    struct Placement {
        const char* name;
        FlatQuad q;
        SDL_Rect clip;
        bool runsDrawIt;
    };
    auto upright = [&](float x, float y, int sx, int sy, int w, int h, bool flipped) {
        // Screen y down; from the bottom corner up, as design space places
        // a picture, and upside down on request.
        FlatQuad q = turnedQuad(x + w / 2.f, y + h / 2.f, float(w), float(h), 0, false, float(sx), float(sy), float(w),
                                float(h), plain);
        q.oy += float(h), q.by = -q.by, q.v0 = float(sy + h), q.vB = -q.vB;
        if (flipped) q.v0 = float(sy), q.vB = -q.vB;
        return q;
    };
    const SDL_Rect all{0, 0, kSize, kSize};
    Placement cases[] = {
        {"whole picture", upright(3, 5, 0, 0, tw, th, false), all, true},
        {"flipped", upright(3, 5, 0, 0, tw, th, true), all, true},
        {"part of it, clipped", upright(-7, 11, 5, 9, 80, 60, true), SDL_Rect{10, 20, 53, 37}, true},
        {"hanging off the target", upright(40, 50, 0, 0, tw, th, false), all, true},
        {"between pixels", upright(3.5f, 5, 0, 0, tw, th, false), all, false},
        {"faded",
         [&] {
             FlatQuad q = upright(3, 5, 0, 0, tw, th, false);
             q.color.a = 200;
             return q;
         }(),
         all, false},
        {"past the texture's edge", upright(3, 5, 10, 0, tw, th, false), all, false},
    };
    withEachInstructionSet([&] {
        for (const Placement& c : cases) {
            SCOPED_TRACE(c.name);
            Target plainTarget, runsTarget, untouched;
            fillQuad(c.q, src, SDL_BLENDMODE_BLEND, plainTarget.surface, c.clip);
            const bool drawn = fillUprightRuns(c.q, src, runs, runsTarget.surface, c.clip);
            EXPECT_EQ(drawn, c.runsDrawIt);
            if (!drawn) continue;
            int differing = 0;
            for (int i = 0; i < kSize * kSize; ++i) differing += plainTarget.pixels()[i] != runsTarget.pixels()[i];
            EXPECT_EQ(differing, 0);
            EXPECT_NE(std::vector<uint32_t>(plainTarget.pixels(), plainTarget.pixels() + kSize * kSize),
                      std::vector<uint32_t>(untouched.pixels(), untouched.pixels() + kSize * kSize))
                << "something was drawn";
        }
    });
}

TEST(Rasterizer, ABatchOfSmoothQuadsMatchesThemFilledOneByOne) {
    // Glows over a board: the same magnified picture over each cell, whole
    // pixels apart (their texels are fetched once per row), overlapping each
    // other, tinted differently, one between pixels and one hanging off the
    // target; in every blend mode and under a clip. The batch must leave
    // exactly the pixels fillQuad leaves drawing them one after another.
    const int tw = 20, th = 12;
    const std::vector<uint32_t> tex = noisyTexels(tw, th);
    TexelSource src;
    src.texels = tex.data(), src.wide = tw, src.high = th, src.smooth = true;
    const SDL_Color tints[] = {{28, 255, 28, 55}, {255, 28, 28, 55}, {255, 255, 255, 255}, {255, 160, 214, 200}};
    std::vector<FlatQuad> quads;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            quads.push_back(
                turnedQuad(14.f + 22.f * c, 20.f + 25.f * r, 41.6f, 25.f, 0, false, 2, 1, 16, 10, tints[(r + c) % 4]));
    // Over the second cell again, as wide as two more texels: its rows start
    // with the same texels and go on further.
    quads.push_back(turnedQuad(38.6f, 20.f, 46.8f, 25.f, 0, false, 2, 1, 18, 10, tints[1]));
    quads.push_back(turnedQuad(50.3f, 47.7f, 60.f, 36.f, 0, false, 0, 0, 20, 12, tints[3]));  // between pixels
    quads.push_back(turnedQuad(90.f, 90.f, 50.f, 30.f, 0, true, 2, 1, 16, 10, tints[0]));     // off the edge, mirrored
    withEachInstructionSet([&] {
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE}) {
            for (const SDL_Rect& clip : {SDL_Rect{0, 0, kSize, kSize}, SDL_Rect{9, 13, 61, 50}}) {
                SCOPED_TRACE("mode " + std::to_string(int(mode)) + ", clip " + std::to_string(clip.w));
                Target oneByOne, batched, untouched;
                for (const FlatQuad& q : quads) fillQuad(q, src, mode, oneByOne.surface, clip);
                fillSmoothBatch(quads.data(), int(quads.size()), src, mode, batched.surface, clip);
                int differing = 0, drawn = 0;
                for (int i = 0; i < kSize * kSize; ++i) {
                    differing += oneByOne.pixels()[i] != batched.pixels()[i];
                    drawn += oneByOne.pixels()[i] != untouched.pixels()[i];
                }
                EXPECT_EQ(differing, 0);
                EXPECT_GT(drawn, clip.w * clip.h / 2);
            }
        }
    });
}

TEST(Rasterizer, RedAndBlueSwapLikeSdlsConversionBothWays) {
    // Decoded pictures (RGBA32 bytes) become the filler's ARGB8888 words and
    // frames go back the other way; SDL's converter is the reference.
    const int w = 37, h = 3;  // an odd count: no tail left out
    const std::vector<uint32_t> words = noisyTexels(w, h);
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    for (const auto& [from, to] : {std::pair{SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888},
                                   std::pair{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}}) {
        std::vector<uint8_t> want(bytes.size()), got(bytes.size()), inPlace = bytes;
        ASSERT_EQ(SDL_ConvertPixels(w, h, from, bytes.data(), w * 4, to, want.data(), w * 4), 0);
        ASSERT_TRUE(swapRedAndBlue(bytes.data(), got.data(), words.size()));
        ASSERT_TRUE(swapRedAndBlue(inPlace.data(), inPlace.data(), words.size()));
        EXPECT_EQ(got, want) << SDL_GetPixelFormatName(from);
        EXPECT_EQ(inPlace, want) << SDL_GetPixelFormatName(from);
    }
}

TEST(Rasterizer, OneOfTheBlitArithmeticsIsSdlsOwnBlit) {
    // Sprites SDL's blitter drew before are drawn by their runs with its
    // arithmetic; which one SDL uses depends on the machine it was built
    // for, and one of the two must give its every pixel.
    const int w = 64, h = 64;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(src && dst);
    const std::vector<uint32_t> texels = noisyTexels(w, h), under = noisyTexels(h, w);
    std::memcpy(src->pixels, texels.data(), texels.size() * 4);
    for (int i = 0; i < w * h; ++i) static_cast<uint32_t*>(dst->pixels)[i] = under[size_t(i)] | 0x3F000000u;
    const std::vector<uint32_t> before(static_cast<uint32_t*>(dst->pixels),
                                       static_cast<uint32_t*>(dst->pixels) + w * h);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
    const auto* after = static_cast<const uint32_t*>(dst->pixels);
    int matchesSum = 0, matchesStep = 0, exact = 0;
    for (int i = 0; i < w * h; ++i) {
        matchesSum += blitPixel(texels[size_t(i)], before[size_t(i)], BlitBlend::ShiftedSum) == after[i];
        matchesStep += blitPixel(texels[size_t(i)], before[size_t(i)], BlitBlend::ShiftedStep) == after[i];
        exact += blitPixel(texels[size_t(i)], before[size_t(i)], BlitBlend::Exact) == after[i];
    }
    EXPECT_TRUE(matchesSum == w * h || matchesStep == w * h)
        << matchesSum << " and " << matchesStep << " of " << w * h << " pixels";
    EXPECT_LT(exact, w * h) << "the probe pixels tell SDL's blit from an exact blend";
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(Rasterizer, APictureBlittedByItsRunsMatchesEachPixelBlitted) {
    // The runs with a blitter's arithmetic: every pixel as blitPixel gives it.
    const int tw = 90, th = 70;
    std::vector<uint32_t> tex = noisyTexels(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if ((x / 15 + y / 14) % 3 == 1 && (x * 7 + y * 3) % 23) tex[size_t(y) * tw + size_t(x)] |= 0xFF000000u;
    OpacityRuns runs;
    findOpacityRuns(tex.data(), tw, th, runs);
    TexelSource src;
    src.texels = tex.data(), src.wide = tw, src.high = th;
    const SDL_Color plain{255, 255, 255, 255};
    FlatQuad q =
        turnedQuad(3 + tw / 2.f, 5 + th / 2.f, float(tw), float(th), 0, false, 0, 0, float(tw), float(th), plain);
    for (BlitBlend blend : {BlitBlend::ShiftedSum, BlitBlend::ShiftedStep}) {
        SCOPED_TRACE(int(blend));
        Target target;
        const std::vector<uint32_t> before(target.pixels(), target.pixels() + kSize * kSize);
        ASSERT_TRUE(fillUprightRuns(q, src, runs, target.surface, SDL_Rect{0, 0, kSize, kSize}, blend));
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= 3 && x < 3 + tw && y >= 5 && y < 5 + th;
                const uint32_t d = before[size_t(y) * kSize + size_t(x)];
                const uint32_t want = inside ? blitPixel(tex[size_t(y - 5) * tw + size_t(x - 3)], d, blend) : d;
                wrong += target.pixels()[size_t(y) * kSize + size_t(x)] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}
