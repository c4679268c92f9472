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

bool swapRedAndBlue(const void* in, void* out, size_t count) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    // (SDL's general converter takes several times as long: it was most of
    // the cost of drawing a cached picture again)
    const auto* from = static_cast<const unsigned char*>(in);
    auto* to = static_cast<unsigned char*>(out);
    size_t i = 0;
#if defined(__SSE2__)
    // Four at a time: a turn of each word's red and blue halves by 16 bits.
    const __m128i alphaGreen = _mm_set1_epi32(int(0xFF00FF00u)), redBlue = _mm_set1_epi32(0x00FF00FF);
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        const __m128i rb = _mm_and_si128(p, redBlue);
        const __m128i turned = _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i), _mm_or_si128(_mm_and_si128(p, alphaGreen), turned));
    }
#endif
    for (; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(to + 4 * i, &p, 4);
    }
    return true;
#else
    (void)in, (void)out, (void)count;
    return false;
#endif
}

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

bool quadPixelBox(const FlatQuad& q, const SDL_Rect& clip, int& x0, int& x1, int& y0, int& y1) {
    const float xs[4] = {q.ox, q.ox + q.ax, q.ox + q.bx, q.ox + q.ax + q.bx};
    const float ys[4] = {q.oy, q.oy + q.ay, q.oy + q.by, q.oy + q.ay + q.by};
    x0 = std::max(clip.x, int(std::floor(*std::min_element(xs, xs + 4))));
    x1 = std::min(clip.x + clip.w, int(std::ceil(*std::max_element(xs, xs + 4))));
    y0 = std::max(clip.y, int(std::floor(*std::min_element(ys, ys + 4))));
    y1 = std::min(clip.y + clip.h, int(std::ceil(*std::max_element(ys, ys + 4))));
    return x0 < x1 && y0 < y1;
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

void findOpacityRuns(const uint32_t* texels, int wide, int high, OpacityRuns& out) {
    // Below this a run of clear or opaque texels saves less than the call
    // it takes; it is blended with its neighbours instead.
    constexpr int kShortest = 8;
    out.runs.clear();
    out.rowStart.assign(size_t(std::max(high, 0)) + 1, 0);
    out.wide = wide, out.high = high;
    auto kindOf = [](uint32_t t) {
        const uint32_t a = t >> 24;
        return a == 0 ? OpacityRuns::Clear : (a == 255 ? OpacityRuns::Opaque : OpacityRuns::Mixed);
    };
    for (int y = 0; y < high; ++y) {
        const uint32_t* row = texels + size_t(y) * size_t(wide);
        const size_t first = out.runs.size();
        for (int x = 0; x < wide;) {
            const int kind = kindOf(row[x]);
            int end = x + 1;
            // Four at a time through a clear or opaque stretch.
            if (kind == OpacityRuns::Clear)
                while (end + 4 <= wide && ((row[end] | row[end + 1] | row[end + 2] | row[end + 3]) >> 24) == 0)
                    end += 4;
            else if (kind == OpacityRuns::Opaque)
                while (end + 4 <= wide && ((row[end] & row[end + 1] & row[end + 2] & row[end + 3]) >> 24) == 0xFF)
                    end += 4;
            while (end < wide && kindOf(row[end]) == kind) ++end;
            const int as = end - x < kShortest ? OpacityRuns::Mixed : kind;
            if (out.runs.size() > first && out.runs.back().kind == as) {
                // (a mixed run goes on; two runs of another kind never meet)
            } else {
                out.runs.push_back({x, as});
            }
            x = end;
        }
        out.rowStart[size_t(y) + 1] = uint32_t(out.runs.size());
    }
}

bool uprightAtOneTexel(const FlatQuad& q) {
    auto zero = [](float x) { return std::fabs(x) < 1e-4f; };
    auto whole = [](float x) { return std::fabs(x - std::round(x)) < 1e-3f; };
    return (q.color.r & q.color.g & q.color.b & q.color.a) == 255 && zero(q.ay) && zero(q.bx) && zero(q.vA) &&
           zero(q.uB) && q.ax > 0.f && std::fabs(q.uA - q.ax) < 1e-3f &&
           std::fabs(std::fabs(q.vB) - std::fabs(q.by)) < 1e-3f && !zero(q.by) && whole(q.ox) && whole(q.oy) &&
           whole(q.ax) && whole(q.by) && whole(q.u0) && whole(q.v0);
}

uint32_t blitPixel(uint32_t s, uint32_t d, BlitBlend blend) {
    // SDL's blitters leave the pixel under a clear texel and replace it with
    // an opaque one.
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    if (blend == BlitBlend::ShiftedStep) {
        // Red and blue together, then green; alpha as a sum.
        uint32_t s1 = s & 0xff00ffu, d1 = d & 0xff00ffu;
        d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ffu;
        const uint32_t s2 = s & 0xff00u, d2 = d & 0xff00u;
        const uint32_t g = (d2 + ((s2 - d2) * a >> 8)) & 0xff00u;
        const uint32_t alpha = a + ((d >> 24) * (a ^ 0xFFu) >> 8);
        return d1 | g | (alpha << 24);
    }
    if (blend == BlitBlend::ShiftedSum) {
        // (alpha too, its own multiplier 255)
        uint32_t out = ((a * 255 >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((s >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
        return out;
    }
    auto div255 = [](uint32_t x) {
        x += 128;
        return (x + (x >> 8)) >> 8;
    };
    const uint32_t ia = 255 - a;
    uint32_t out = (a + div255((d >> 24) * ia)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= div255(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * ia) << shift;
    return out;
}

namespace {

void blitRun(uint32_t* dst, const uint32_t* src, int count, BlitBlend blend) {
    int i = 0;
#if defined(__SSE2__)
    if (blend == BlitBlend::ShiftedSum) {
        const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xFF000000u));
        // The source's multiplier in the alpha lane is 255.
        const __m128i alphaLane255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        const __m128i all255 = _mm_set1_epi16(255);
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            const __m128i mulS = _mm_or_si128(a, alphaLane255);
            const __m128i mulD = _mm_sub_epi16(all255, a);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, mulS), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d16, mulD), 8));
        };
        for (; i + 4 <= count; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i sa = _mm_and_si128(s, alphaMask);
            const __m128i clear = _mm_cmpeq_epi32(sa, zero), opaque = _mm_cmpeq_epi32(sa, alphaMask);
            if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                                   half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
            const __m128i keep = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s));
            const __m128i out = _mm_or_si128(keep, _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        }
    }
#endif
    for (; i < count; ++i) dst[i] = blitPixel(src[i], dst[i], blend);
}

}  // namespace

bool fillUprightRuns(const FlatQuad& q, const TexelSource& src, const OpacityRuns& runs, SDL_Surface* target,
                     const SDL_Rect& clip, BlitBlend asBlit) {
    if (!uprightAtOneTexel(q) || runs.wide != src.wide || runs.high != src.high || !src.texels) return false;
    const int ox = int(std::lround(q.ox)), oy = int(std::lround(q.oy)), w = int(std::lround(q.ax)),
              h = int(std::lround(q.by));
    const int u0 = int(std::lround(q.u0)), v0 = int(std::lround(q.v0));
    const bool down = (q.vB > 0.f) == (h > 0);  // texel rows grow with screen rows
    // Pixel centres inside the quad, within the clip.
    const int x0 = std::max(ox, clip.x), x1 = std::min(ox + w, clip.x + clip.w);
    const int y0 = std::max(std::min(oy, oy + h), clip.y), y1 = std::min(std::max(oy, oy + h), clip.y + clip.h);
    if (x0 >= x1 || y0 >= y1) return true;
    // The texel row of screen row y: the texel under its pixel centres.
    auto texelRow = [&](int y) { return down ? v0 + (y - oy) : v0 - (y - oy) - 1; };
    const int ua = u0 + (x0 - ox), ub = u0 + (x1 - ox);  // texels [ua, ub) of each row
    if (ua < 0 || ub > src.wide || std::min(texelRow(y0), texelRow(y1 - 1)) < 0 ||
        std::max(texelRow(y0), texelRow(y1 - 1)) >= src.high)
        return false;  // the edge-pinned texels outside are fillQuad's
    const SpanFiller blend = fillerFor(SDL_BLENDMODE_BLEND, false);
    const SpanSource spanSource{src.texels, src.wide, src.high, 0xFFFFFFFFu, false};
    uint8_t* rows = static_cast<uint8_t*>(target->pixels);
    for (int y = y0; y < y1; ++y) {
        const int v = texelRow(y);
        const uint32_t* texRow = src.texels + size_t(v) * size_t(src.wide);
        uint32_t* dstRow = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(target->pitch)) + (x0 - ua);
        const OpacityRuns::Run* r = runs.runs.data() + runs.rowStart[size_t(v)];
        const OpacityRuns::Run* rEnd = runs.runs.data() + runs.rowStart[size_t(v) + 1];
        // The run holding texel ua: the last that starts at or before it.
        r = std::upper_bound(r, rEnd, ua, [](int x, const OpacityRuns::Run& run) { return x < run.x; }) - 1;
        for (; r < rEnd; ++r) {
            const int a = std::max(r->x, ua);
            const int b = std::min(r + 1 < rEnd ? r[1].x : src.wide, ub);
            if (a >= b) break;
            if (r->kind == OpacityRuns::Opaque) {
                std::memcpy(dstRow + a, texRow + a, size_t(b - a) * 4);
            } else if (r->kind == OpacityRuns::Mixed && asBlit != BlitBlend::Exact) {
                blitRun(dstRow + a, texRow + a, b - a, asBlit);
            } else if (r->kind == OpacityRuns::Mixed) {
                Span sp;
                sp.dst = dstRow + a;
                sp.count = b - a;
                sp.u = (int64_t(a) << 16) + 32768;  // texel centres, as fillQuad samples them
                sp.v = (int64_t(v) << 16) + 32768;
                sp.du = 65536;
                sp.dv = 0;
                blend(sp, spanSource);
            }
        }
    }
    return true;
}

namespace {

#if defined(__SSE2__)
// The texels fillSpan reads for a smooth span, written out in order.
void smoothTexels(const Span& sp, const SpanSource& src, uint32_t* out) {
    const int64_t u = sp.u - 32768, v = sp.v - 32768, vLast = v + int64_t(sp.count - 1) * sp.dv;
    if ((v >> 8) == (vLast >> 8) && std::abs(sp.du) < (int64_t(1) << 40)) {
        const int y = int(std::min<int64_t>(std::max<int64_t>(v >> 16, -1), src.th));
        const int y0 = std::min(std::max(y, 0), src.th - 1), y1 = std::min(std::max(y + 1, 0), src.th - 1);
        const int fy = int((v >> 8) & 0xFF);
        SmoothRowTexel fetch{src.texels + size_t(y0) * size_t(src.tw),
                             src.texels + size_t(y1) * size_t(src.tw),
                             src.tw,
                             u,
                             sp.du,
                             _mm_set1_epi16(short(256 - fy)),
                             _mm_set1_epi16(short(fy))};
        for (int i = 0; i < sp.count; ++i) out[i] = fetch.next();
    } else {
        SmoothTexel fetch{src, u, v, sp.du, sp.dv};
        for (int i = 0; i < sp.count; ++i) out[i] = fetch.next();
    }
}

// fillSpan's blend of texels already fetched.
template <SDL_BlendMode Mode, bool Tinted>
void blendFetched(uint32_t* dst, int count, const uint32_t* texels, uint32_t tint) {
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), _mm_setzero_si128());
    fillSpanWith<Mode, Tinted>(dst, count, NextTexel{texels}, tint16, (tint >> 24) == 0xFF);
}

using FetchedBlender = void (*)(uint32_t*, int, const uint32_t*, uint32_t);

FetchedBlender fetchedBlenderFor(SDL_BlendMode mode, bool tinted) {
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            return tinted ? blendFetched<SDL_BLENDMODE_NONE, true> : blendFetched<SDL_BLENDMODE_NONE, false>;
        case SDL_BLENDMODE_ADD:
            return tinted ? blendFetched<SDL_BLENDMODE_ADD, true> : blendFetched<SDL_BLENDMODE_ADD, false>;
        default: return tinted ? blendFetched<SDL_BLENDMODE_BLEND, true> : blendFetched<SDL_BLENDMODE_BLEND, false>;
    }
}

// One quad's walk down its rows, set up and stepped exactly as fillQuad
// walks it, so that each row's span is the one fillQuad fills.
struct QuadRows {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double invS = 0, invT = 0, dudx = 0, dvdx = 0, dudy = 0, dvdy = 0, dsdy = 0, dtdy = 0;
    double uRow = 0, vRow = 0, sRow = 0, tRow = 0;
    int64_t du = 0, dv = 0;
    bool sameColumns = false;
    double lo = 0, hi = 0;
    uint32_t tint = 0;
    SpanFiller fill = nullptr;       // a span fetched and blended as fillQuad does
    FetchedBlender blend = nullptr;  // the same blend of texels fetched before

    static int64_t fixed(double x) {
        x *= 65536.0;
        return x > -4e18 && x < 4e18 ? int64_t(fastFloor(x)) : (x < 0 ? int64_t(-4e18) : int64_t(4e18));
    }
    // False when the quad covers no pixel of the clip.
    bool start(const FlatQuad& q, SDL_BlendMode mode, const SDL_Rect& clip) {
        const double det = double(q.ax) * q.by - double(q.ay) * q.bx;
        if (std::fabs(det) < 1e-6) return false;
        if (!quadPixelBox(q, clip, x0, x1, y0, y1)) return false;
        const double dsdx = q.by / det, dtdx = -q.ay / det;
        dsdy = -q.bx / det, dtdy = q.ax / det;
        invS = std::fabs(dsdx) < 1e-12 ? 0.0 : 1.0 / dsdx, invT = std::fabs(dtdx) < 1e-12 ? 0.0 : 1.0 / dtdx;
        dudx = q.uA * dsdx + q.uB * dtdx, dvdx = q.vA * dsdx + q.vB * dtdx;
        dudy = q.uA * dsdy + q.uB * dtdy, dvdy = q.vA * dsdy + q.vB * dtdy;
        const double px = x0 + 0.5 - q.ox;
        uRow = q.u0 + px * dudx + (y0 + 0.5 - q.oy) * dudy;
        vRow = q.v0 + px * dvdx + (y0 + 0.5 - q.oy) * dvdy;
        sRow = px * dsdx + (y0 + 0.5 - q.oy) * dsdy, tRow = px * dtdx + (y0 + 0.5 - q.oy) * dtdy;
        du = fixed(dudx), dv = fixed(dvdx);
        tint = (uint32_t(q.color.a) << 24) | (uint32_t(q.color.r) << 16) | (uint32_t(q.color.g) << 8) |
               uint32_t(q.color.b);
        const bool tinted = (q.color.r & q.color.g & q.color.b & q.color.a) != 255;
        fill = fillerFor(mode, tinted);
        blend = fetchedBlenderFor(mode, tinted);
        sameColumns = dsdy == 0.0 && dtdy == 0.0;
        lo = 0.0, hi = double(x1 - x0);
        if (sameColumns) {
            spanOf(sRow, invS, lo, hi);
            spanOf(tRow, invT, lo, hi);
        }
        return true;
    }
    // The span of the current row (false: none), then on to the next row.
    bool row(int& first, Span& sp) {
        if (!sameColumns) {
            lo = 0.0, hi = double(x1 - x0);
            spanOf(sRow, invS, lo, hi);
            spanOf(tRow, invT, lo, hi);
        }
        const bool any = lo < hi;
        if (any) {
            const int i0 = int(lo);
            first = x0 + i0;
            sp.count = int(hi) - i0;
            sp.u = fixed(uRow + i0 * dudx);
            sp.v = fixed(vRow + i0 * dvdx);
            sp.du = du, sp.dv = dv;
        }
        uRow += dudy, vRow += dvdy, sRow += dsdy, tRow += dtdy;
        return any;
    }
};
#endif

}  // namespace

void fillSmoothBatch(const FlatQuad* quads, int count, const TexelSource& texels, SDL_BlendMode mode,
                     SDL_Surface* target, const SDL_Rect& clip) {
#if defined(__SSE2__)
    std::vector<QuadRows> walks;
    walks.reserve(size_t(count));
    int top = clip.y + clip.h, bottom = clip.y;
    for (int k = 0; k < count; ++k) {
        QuadRows w;
        if (!w.start(quads[k], mode, clip)) continue;
        top = std::min(top, w.y0), bottom = std::max(bottom, w.y1);
        walks.push_back(w);
    }
    // A row's spans in the quads' order. Spans that read the same texels at
    // the same steps (same start, same step, on one texel row) share them:
    // fetched once, as far as the longest of them reaches, then blended for
    // each; a span of its own is filled as fillQuad fills it.
    struct RowSpan {
        int first;
        Span sp;
        const QuadRows* walk;
        int owner;    // the first span of its group, or -1 when it has none
        int longest;  // (the owner's) the longest count of its group
        size_t at;    // (the owner's) where its group's texels were put
    };
    constexpr size_t kNotYet = ~size_t(0);
    std::vector<RowSpan> spans;
    std::vector<uint32_t> pool;
    uint8_t* rows = static_cast<uint8_t*>(target->pixels);
    for (int y = top; y < bottom; ++y) {
        spans.clear();
        for (QuadRows& w : walks) {
            if (y < w.y0 || y >= w.y1) continue;
            RowSpan r{0, Span{}, &w, -1, 0, kNotYet};
            if (w.row(r.first, r.sp)) spans.push_back(r);
        }
        const int n = int(spans.size());
        for (int i = 0; i < n; ++i) {
            RowSpan& a = spans[size_t(i)];
            if (a.owner >= 0 || a.sp.dv != 0) continue;
            for (int j = i + 1; j < n; ++j) {
                RowSpan& b = spans[size_t(j)];
                if (b.owner < 0 && b.sp.u == a.sp.u && b.sp.v == a.sp.v && b.sp.du == a.sp.du && b.sp.dv == 0) {
                    b.owner = i;
                    a.owner = i;
                    a.longest = std::max(std::max(a.longest, a.sp.count), b.sp.count);
                }
            }
        }
        size_t used = 0;
        uint32_t* dstRow = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(target->pitch));
        for (RowSpan& r : spans) {
            const QuadRows& w = *r.walk;
            if (r.owner < 0) {
                r.sp.dst = dstRow + r.first;
                const SpanSource own{texels.texels, texels.wide, texels.high, w.tint, true};
                w.fill(r.sp, own);
                continue;
            }
            RowSpan& owner = spans[size_t(r.owner)];
            if (owner.at == kNotYet) {
                if (pool.size() < used + size_t(owner.longest)) pool.resize(used + size_t(owner.longest));
                Span longest = owner.sp;
                longest.count = owner.longest;
                smoothTexels(longest, SpanSource{texels.texels, texels.wide, texels.high, 0xFFFFFFFFu, true},
                             pool.data() + used);
                owner.at = used;
                used += size_t(owner.longest);
            }
            w.blend(dstRow + r.first, r.sp.count, pool.data() + owner.at, w.tint);
        }
    }
#else
    for (int k = 0; k < count; ++k) fillQuad(quads[k], texels, mode, target, clip);
#endif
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
    int x0, x1, y0, y1;
    if (!quadPixelBox(q, clip, x0, x1, y0, y1)) return;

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
