#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The span loops come a second time built for SSSE3, taken where the
// processor has it: a byte shuffle reads an upright span's texels in place
// of four loads a group.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <tmmintrin.h>
#define TILEGAME_SPANS_CAN_SSSE3 1
#else
#define TILEGAME_SPANS_CAN_SSSE3 0
#endif

#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

namespace eng {
namespace {

// floor and ceil for values well inside int64 (callers keep them there):
// without SSE4.1 the library calls cost more than the rest of a row's set-up.
inline double fastFloor(double x) {
    const double t = double(int64_t(x));
    return t > x ? t - 1.0 : t;
}
inline double fastCeil(double x) {
    const double t = double(int64_t(x));
    return t < x ? t + 1.0 : t;
}
constexpr double kFar = 1e9;  // far beyond any row, still exact as an int64
inline double pinFar(double x) { return x < -kFar ? -kFar : (x > kFar ? kFar : x); }

// 16.16 fixed point of a texel coordinate; the far ones only ever reach the
// clamped fetch, which pins them to the edge.
inline int64_t toFixed(double x) {
    x *= 65536.0;
    return x > -4e18 && x < 4e18 ? int64_t(fastFloor(x)) : (x < 0 ? int64_t(-4e18) : int64_t(4e18));
}

// The pixel columns [lo, hi) of a row where f = f0 + i * fd lies in [0, 1);
// inv = 1 / fd, or 0 when f does not change along the row. (The SSE2 walkers
// work the same columns out with one rounding at the end.)
[[maybe_unused]] inline void spanOf(double f0, double inv, double& lo, double& hi) {
    if (inv == 0.0) {
        if (!(f0 >= 0.0 && f0 < 1.0)) hi = lo;  // empty
        return;
    }
    double a = -f0 * inv, b = (1.0 - f0) * inv;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, fastCeil(pinFar(a)));
    hi = std::min(hi, fastCeil(pinFar(b)));
}

struct Span {
    uint32_t* dst;
    int count;
    int64_t u, v, du, dv;  // texels, 16.16
};

struct SpanSource {
    const uint32_t* texels;  // ARGB8888
    int tw, th;
    uint32_t tint;  // ARGB8888 colour the texels are multiplied with
    bool smooth;    // bilinear texels
};

inline uint32_t texelAt(const SpanSource& src, int64_t u, int64_t v) {
    const int64_t tx = std::min<int64_t>(std::max<int64_t>(u >> 16, 0), src.tw - 1);
    const int64_t ty = std::min<int64_t>(std::max<int64_t>(v >> 16, 0), src.th - 1);
    return src.texels[size_t(ty) * size_t(src.tw) + size_t(tx)];
}

#if defined(__SSE2__)
struct Tint {
    __m128i lanes;  // the quad's colour, a 16-bit lane per channel, twice
    bool opaque;    // its alpha is 255
};

// One quad's walk over its rows: where it starts and how it moves, in the
// terms fillQuad works them out.
struct Walk {
    uint8_t* rows;
    size_t pitch;
    int x0, width, y0, y1;          // bounding box, clipped
    double sRow, tRow, uRow, vRow;  // at the centre of pixel (x0, y0)
    double dsdx, dtdx, dsdy, dtdy;  // quad parameters per pixel step
    double dudx, dvdx, dudy, dvdy;  // texels per pixel step
    double invS, invT;              // 1 / dsdx, 1 / dtdx, or 0 when they do not change along a row
    SpanSource src;
    Tint tint;
    // Every row covers the same columns and reads the same texel columns:
    // an upright quad (or a quarter turn read through a transposed copy).
    bool upright;
};

using Walker = void (*)(const Walk&);

constexpr int kAhead = 8;

}  // namespace

namespace sse2 {
namespace {
#include "engine/render/SpanWalkers.inl"
}  // namespace
}  // namespace sse2

#if TILEGAME_SPANS_CAN_SSSE3
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif
namespace ssse3 {
namespace {
#define TILEGAME_SPANS_SSSE3 1
#include "engine/render/SpanWalkers.inl"
#undef TILEGAME_SPANS_SSSE3
}  // namespace
}  // namespace ssse3
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace {

bool ssse3Spans = [] {
#if TILEGAME_SPANS_CAN_SSSE3
    return __builtin_cpu_supports("ssse3") != 0;
#else
    return false;
#endif
}();

Walker walkerOf(SDL_BlendMode mode, bool tinted) {
#if TILEGAME_SPANS_CAN_SSSE3
    if (ssse3Spans) return ssse3::walkerFor(mode, tinted);
#endif
    return sse2::walkerFor(mode, tinted);
}

// The texel fetchers and the span loops by their own names, for code here
// that walks spans of its own.
using namespace sse2;

using SpanFiller = void (*)(const Span&, const SpanSource&);

// A span filled as a turned quad's row is (texels clamped, or bilinear).
[[maybe_unused]] SpanFiller fillerFor(SDL_BlendMode mode, bool tinted) {
#if TILEGAME_SPANS_CAN_SSSE3
    if (ssse3Spans) {
        switch (mode) {
            case SDL_BLENDMODE_NONE:
                return tinted ? ssse3::fillSpan<SDL_BLENDMODE_NONE, true> : ssse3::fillSpan<SDL_BLENDMODE_NONE, false>;
            case SDL_BLENDMODE_ADD:
                return tinted ? ssse3::fillSpan<SDL_BLENDMODE_ADD, true> : ssse3::fillSpan<SDL_BLENDMODE_ADD, false>;
            default:
                return tinted ? ssse3::fillSpan<SDL_BLENDMODE_BLEND, true>
                              : ssse3::fillSpan<SDL_BLENDMODE_BLEND, false>;
        }
    }
#endif
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            return tinted ? sse2::fillSpan<SDL_BLENDMODE_NONE, true> : sse2::fillSpan<SDL_BLENDMODE_NONE, false>;
        case SDL_BLENDMODE_ADD:
            return tinted ? sse2::fillSpan<SDL_BLENDMODE_ADD, true> : sse2::fillSpan<SDL_BLENDMODE_ADD, false>;
        default: return tinted ? sse2::fillSpan<SDL_BLENDMODE_BLEND, true> : sse2::fillSpan<SDL_BLENDMODE_BLEND, false>;
    }
}
#else
// x / 255, rounded, for x in 0..255*255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Bilinear, as SmoothTexel above.
inline uint32_t smoothTexelAt(const SpanSource& src, int64_t u, int64_t v) {
    int x0 = int(std::min<int64_t>(std::max<int64_t>(u >> 16, -1), src.tw)), x1 = x0 + 1;
    int y0 = int(std::min<int64_t>(std::max<int64_t>(v >> 16, -1), src.th)), y1 = y0 + 1;
    x0 = std::min(std::max(x0, 0), src.tw - 1), x1 = std::min(std::max(x1, 0), src.tw - 1);
    y0 = std::min(std::max(y0, 0), src.th - 1), y1 = std::min(std::max(y1, 0), src.th - 1);
    const uint32_t fx = uint32_t((u >> 8) & 0xFF), fy = uint32_t((v >> 8) & 0xFF);
    const uint32_t* r0 = src.texels + size_t(y0) * size_t(src.tw);
    const uint32_t* r1 = src.texels + size_t(y1) * size_t(src.tw);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [&](uint32_t t) { return (t >> shift) & 0xFF; };
        const uint32_t l = (ch(r0[x0]) * (256 - fy) + ch(r1[x0]) * fy + 128) >> 8;
        const uint32_t r = (ch(r0[x1]) * (256 - fy) + ch(r1[x1]) * fy + 128) >> 8;
        out |= ((l * (256 - fx) + r * fx + 128) >> 8) << shift;
    }
    return out;
}

template <SDL_BlendMode Mode, bool Tinted>
void fillSpan(const Span& sp, const SpanSource& src) {
    const uint32_t ca = src.tint >> 24, cr = (src.tint >> 16) & 0xFF, cg = (src.tint >> 8) & 0xFF, cb = src.tint & 0xFF;
    int64_t u = sp.u, v = sp.v;
    for (int i = 0; i < sp.count; ++i, u += sp.du, v += sp.dv) {
        const uint32_t t = src.smooth ? smoothTexelAt(src, u - 32768, v - 32768) : texelAt(src, u, v);
        uint32_t sa = t >> 24, sr = (t >> 16) & 0xFF, sg = (t >> 8) & 0xFF, sb = t & 0xFF;
        if (Tinted) {
            sr = div255(sr * cr);
            sg = div255(sg * cg);
            sb = div255(sb * cb);
            sa = div255(sa * ca);
        }
        uint32_t& d = sp.dst[i];
        if (Mode == SDL_BLENDMODE_NONE) {
            d = (sa << 24) | (sr << 16) | (sg << 8) | sb;
            continue;
        }
        const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
        if (Mode == SDL_BLENDMODE_BLEND) {
            const uint32_t ia = 255 - sa;
            d = ((sa + div255(da * ia)) << 24) | (div255(sr * sa + dr * ia) << 16) | (div255(sg * sa + dg * ia) << 8) |
                div255(sb * sa + db * ia);
        } else {
            d = (da << 24) | (std::min(255u, dr + div255(sr * sa)) << 16) |
                (std::min(255u, dg + div255(sg * sa)) << 8) | std::min(255u, db + div255(sb * sa));
        }
    }
}
using SpanFiller = void (*)(const Span&, const SpanSource&);

SpanFiller fillerFor(SDL_BlendMode mode, bool tinted) {
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            return tinted ? fillSpan<SDL_BLENDMODE_NONE, true> : fillSpan<SDL_BLENDMODE_NONE, false>;
        case SDL_BLENDMODE_ADD: return tinted ? fillSpan<SDL_BLENDMODE_ADD, true> : fillSpan<SDL_BLENDMODE_ADD, false>;
        default: return tinted ? fillSpan<SDL_BLENDMODE_BLEND, true> : fillSpan<SDL_BLENDMODE_BLEND, false>;
    }
}
#endif

}  // namespace

bool useSsse3Spans(bool allowed) {
#if defined(__SSE2__)
    const bool was = ssse3Spans;
#if TILEGAME_SPANS_CAN_SSSE3
    ssse3Spans = allowed && __builtin_cpu_supports("ssse3") != 0;
#else
    (void)allowed;
#endif
    return was;
#else
    (void)allowed;
    return false;
#endif
}

bool walksTextureColumns(const FlatQuad& q) {
    const double det = double(q.ax) * q.by - double(q.ay) * q.bx;
    if (std::fabs(det) < 1e-6) return false;
    const double dudx = (q.uA * double(q.by) - q.uB * double(q.ay)) / det;
    const double dvdx = (q.vA * double(q.by) - q.vB * double(q.ay)) / det;
    return std::fabs(dvdx) > 4.0 * std::fabs(dudx);
}

void transposeTexels(const uint32_t* texels, int wide, int high, uint32_t* out) {
    // In tiles, so that neither side walks memory a whole row apart.
    constexpr int kTile = 32;
    for (int y0 = 0; y0 < high; y0 += kTile)
        for (int x0 = 0; x0 < wide; x0 += kTile)
            for (int y = y0; y < std::min(high, y0 + kTile); ++y)
                for (int x = x0; x < std::min(wide, x0 + kTile); ++x)
                    out[size_t(x) * size_t(high) + size_t(y)] = texels[size_t(y) * size_t(wide) + size_t(x)];
}

void fillQuad(const FlatQuad& quad, const TexelSource& texels, SDL_BlendMode mode, SDL_Surface* target,
              const SDL_Rect& clip) {
    // Every pixel whose centre lies inside the parallelogram takes the texel
    // under that centre (nearest, as SDL's own triangles sample), modulated
    // by the quad's colour, blended as SDL's software blitters blend.
    FlatQuad q = quad;
    const uint32_t* pixels = texels.texels;
    int tw = texels.wide, th = texels.high;
    if (texels.transposed && !texels.smooth && walksTextureColumns(q)) {
        // The same map with u and v exchanged, on the transposed texels: the
        // same texel for every pixel, read along a row.
        std::swap(q.u0, q.v0), std::swap(q.uA, q.vA), std::swap(q.uB, q.vB);
        std::swap(tw, th);
        pixels = texels.transposed;
    }
    const double det = double(q.ax) * q.by - double(q.ay) * q.bx;
    if (std::fabs(det) < 1e-6) return;  // no area: nothing covers a pixel centre
    const float xs[4] = {q.ox, q.ox + q.ax, q.ox + q.bx, q.ox + q.ax + q.bx};
    const float ys[4] = {q.oy, q.oy + q.ay, q.oy + q.by, q.oy + q.ay + q.by};
    const int x0 = std::max(clip.x, int(std::floor(*std::min_element(xs, xs + 4))));
    const int x1 = std::min(clip.x + clip.w, int(std::ceil(*std::max_element(xs, xs + 4))));
    const int y0 = std::max(clip.y, int(std::floor(*std::min_element(ys, ys + 4))));
    const int y1 = std::min(clip.y + clip.h, int(std::ceil(*std::max_element(ys, ys + 4))));
    if (x0 >= x1 || y0 >= y1) return;

    // Quad parameters (s along a, t along b) and texels, per pixel step.
    const double dsdx = q.by / det, dtdx = -q.ay / det;
    const double dsdy = -q.bx / det, dtdy = q.ax / det;
    const double invS = std::fabs(dsdx) < 1e-12 ? 0.0 : 1.0 / dsdx, invT = std::fabs(dtdx) < 1e-12 ? 0.0 : 1.0 / dtdx;
    const double dudx = q.uA * dsdx + q.uB * dtdx, dvdx = q.vA * dsdx + q.vB * dtdx;
    const double dudy = q.uA * dsdy + q.uB * dtdy, dvdy = q.vA * dsdy + q.vB * dtdy;
    const double px = x0 + 0.5 - q.ox;
    // Texels at the first pixel centre of row y0, moving down a row and along it.
    double uRow = q.u0 + px * dudx + (y0 + 0.5 - q.oy) * dudy;
    double vRow = q.v0 + px * dvdx + (y0 + 0.5 - q.oy) * dvdy;
    double sRow = px * dsdx + (y0 + 0.5 - q.oy) * dsdy, tRow = px * dtdx + (y0 + 0.5 - q.oy) * dtdy;
    const uint32_t tint =
        (uint32_t(q.color.a) << 24) | (uint32_t(q.color.r) << 16) | (uint32_t(q.color.g) << 8) | uint32_t(q.color.b);
    const bool tinted = (q.color.r & q.color.g & q.color.b & q.color.a) != 255;
    const SpanSource src{pixels, tw, th, tint, texels.smooth};
    uint8_t* rows = static_cast<uint8_t*>(target->pixels);
#if defined(__SSE2__)
    Walk w;
    w.rows = rows, w.pitch = size_t(target->pitch);
    w.x0 = x0, w.width = x1 - x0, w.y0 = y0, w.y1 = y1;
    w.sRow = sRow, w.tRow = tRow, w.uRow = uRow, w.vRow = vRow;
    w.dsdx = dsdx, w.dtdx = dtdx, w.dsdy = dsdy, w.dtdy = dtdy;
    w.dudx = dudx, w.dvdx = dvdx, w.dudy = dudy, w.dvdy = dvdy;
    w.invS = invS, w.invT = invT;
    w.src = src;
    w.tint = Tint{_mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), _mm_setzero_si128()), (tint >> 24) == 0xFF};
    // One of s and t does not change along a row, the other keeps its span
    // of columns from row to row; u does not change down the quad and v not
    // along a row (exactly, as a sprite's own transform gives them).
    w.upright = ((invS == 0.0 && invT != 0.0 && dtdy == 0.0) || (invT == 0.0 && invS != 0.0 && dsdy == 0.0)) &&
                dudy == 0.0 && dvdx == 0.0;
    for (int y = y0; y < std::min(y1, y0 + kAhead); ++y) {
        const char* row = reinterpret_cast<const char*>(rows + size_t(y) * size_t(target->pitch)) + size_t(x0) * 4;
        for (int b = 0; b < (x1 - x0) * 4 + 64; b += 64) _mm_prefetch(row + b, _MM_HINT_T0);
    }
    walkerOf(mode, tinted)(w);
#else
    Span sp;
    sp.du = toFixed(dudx);
    sp.dv = toFixed(dvdx);
    const SpanFiller fill = fillerFor(mode, tinted);
    for (int y = y0; y < y1; ++y, uRow += dudy, vRow += dvdy, sRow += dsdy, tRow += dtdy) {
        double lo = 0.0, hi = double(x1 - x0);
        spanOf(sRow, invS, lo, hi);
        spanOf(tRow, invT, lo, hi);
        if (lo >= hi) continue;
        const int i0 = int(lo);
        sp.count = int(hi) - i0;
        sp.dst = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(target->pitch)) + x0 + i0;
        sp.u = toFixed(uRow + i0 * dudx);
        sp.v = toFixed(vRow + i0 * dvdx);
        fill(sp, src);
    }
#endif
}

}  // namespace eng
