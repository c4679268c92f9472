#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {
namespace {

// The pixel columns [lo, hi) of a row where f = f0 + i * fd lies in [0, 1);
// inv = 1 / fd, or 0 when f does not change along the row.
inline void spanOf(double f0, double inv, double& lo, double& hi) {
    if (inv == 0.0) {
        if (!(f0 >= 0.0 && f0 < 1.0)) hi = lo;  // empty
        return;
    }
    double a = -f0 * inv, b = (1.0 - f0) * inv;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, std::ceil(a));
    hi = std::min(hi, std::ceil(b));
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
};

inline uint32_t texelAt(const SpanSource& src, int64_t u, int64_t v) {
    const int tx = std::min(std::max(int(u >> 16), 0), src.tw - 1);
    const int ty = std::min(std::max(int(v >> 16), 0), src.th - 1);
    return src.texels[size_t(ty) * size_t(src.tw) + size_t(tx)];
}

#if defined(__SSE2__)
// Two pixels at a time, each channel a 16-bit lane: [b g r a] per pixel.
inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels as 16-bit lanes in, two out.
template <SDL_BlendMode Mode, bool Tinted>
inline __m128i blend16(__m128i s, __m128i d, __m128i tint16) {
    if (Tinted) s = div255x8(_mm_mullo_epi16(s, tint16));
    if (Mode == SDL_BLENDMODE_NONE) return s;
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    if (Mode == SDL_BLENDMODE_BLEND) {
        // rgb: s*a + d*(1-a); alpha: a + d*(1-a) (the source alpha lane taken as 255).
        const __m128i s1 = _mm_or_si128(s, alphaLanes);
        const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(s1, a), _mm_mullo_epi16(d, ia)));
    }
    // Additive: rgb d + s*a (saturated when packed), alpha kept.
    const __m128i s0 = _mm_andnot_si128(alphaLanes, s);
    return _mm_add_epi16(d, div255x8(_mm_mullo_epi16(s0, a)));
}

// Four pixels of ARGB8888 in, four out.
template <SDL_BlendMode Mode, bool Tinted>
inline __m128i blend4(__m128i s8, __m128i d8, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blend16<Mode, Tinted>(_mm_unpacklo_epi8(s8, zero), _mm_unpacklo_epi8(d8, zero), tint16);
    const __m128i hi = blend16<Mode, Tinted>(_mm_unpackhi_epi8(s8, zero), _mm_unpackhi_epi8(d8, zero), tint16);
    return _mm_packus_epi16(lo, hi);
}

// Texel fetchers: anywhere (clamped to the texture), along one texel row,
// and one texel per pixel along a row (an upright, unscaled quad).
struct AnyTexel {
    const SpanSource& src;
    int64_t u, v;
    const int64_t du, dv;
    uint32_t next() {
        const uint32_t t = texelAt(src, u, v);
        u += du, v += dv;
        return t;
    }
};
struct RowTexel {
    const uint32_t* row;
    int64_t u;
    const int64_t du;
    uint32_t next() {
        const uint32_t t = row[u >> 16];
        u += du;
        return t;
    }
};
struct InsideTexel {  // a span known to stay inside the texture
    const uint32_t* texels;
    const int tw;
    int64_t u, v;
    const int64_t du, dv;
    uint32_t next() {
        const uint32_t t = texels[size_t(v >> 16) * size_t(tw) + size_t(u >> 16)];
        u += du, v += dv;
        return t;
    }
};
struct NextTexel {
    const uint32_t* p;
    uint32_t next() { return *p++; }
};

template <SDL_BlendMode Mode, bool Tinted, typename Fetch>
void fillSpanWith(uint32_t* dst, int count, Fetch fetch, __m128i tint16) {
    int i = 0;
    for (; i + 3 < count; i += 4) {
        const uint32_t t0 = fetch.next(), t1 = fetch.next(), t2 = fetch.next(), t3 = fetch.next();
        if (Mode != SDL_BLENDMODE_NONE && ((t0 | t1 | t2 | t3) >> 24) == 0) continue;  // all clear
        const __m128i s8 = _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, blend4<Mode, Tinted>(s8, _mm_loadu_si128(d), tint16));
    }
    for (; i < count; ++i) {
        const __m128i r = blend4<Mode, Tinted>(_mm_cvtsi32_si128(int(fetch.next())), _mm_cvtsi32_si128(int(dst[i])),
                                               tint16);
        dst[i] = uint32_t(_mm_cvtsi128_si32(r));
    }
}

template <SDL_BlendMode Mode, bool Tinted>
void fillSpan(const Span& sp, const SpanSource& src) {
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(src.tint)), _mm_setzero_si128());
    const int64_t uEnd = sp.u + int64_t(sp.count - 1) * sp.du;
    const int64_t uLimit = int64_t(src.tw) << 16;
    const int ty = int(sp.v >> 16);
    if (sp.dv == 0 && ty >= 0 && ty < src.th && sp.u >= 0 && sp.u < uLimit && uEnd >= 0 && uEnd < uLimit) {
        const uint32_t* row = src.texels + size_t(ty) * size_t(src.tw);
        if (sp.du == 65536) {
            fillSpanWith<Mode, Tinted>(sp.dst, sp.count, NextTexel{row + (sp.u >> 16)}, tint16);
        } else {
            fillSpanWith<Mode, Tinted>(sp.dst, sp.count, RowTexel{row, sp.u, sp.du}, tint16);
        }
        return;
    }
    // Texels move linearly along a span: both ends inside means all inside.
    const int64_t vEnd = sp.v + int64_t(sp.count - 1) * sp.dv;
    const int64_t vLimit = int64_t(src.th) << 16;
    if (sp.u >= 0 && sp.u < uLimit && uEnd >= 0 && uEnd < uLimit && sp.v >= 0 && sp.v < vLimit && vEnd >= 0 &&
        vEnd < vLimit) {
        fillSpanWith<Mode, Tinted>(sp.dst, sp.count, InsideTexel{src.texels, src.tw, sp.u, sp.v, sp.du, sp.dv},
                                   tint16);
        return;
    }
    fillSpanWith<Mode, Tinted>(sp.dst, sp.count, AnyTexel{src, sp.u, sp.v, sp.du, sp.dv}, tint16);
}
#else
// x / 255, rounded, for x in 0..255*255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

template <SDL_BlendMode Mode, bool Tinted>
void fillSpan(const Span& sp, const SpanSource& src) {
    const uint32_t ca = src.tint >> 24, cr = (src.tint >> 16) & 0xFF, cg = (src.tint >> 8) & 0xFF, cb = src.tint & 0xFF;
    int64_t u = sp.u, v = sp.v;
    for (int i = 0; i < sp.count; ++i, u += sp.du, v += sp.dv) {
        const uint32_t t = texelAt(src, u, v);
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
            d = (da << 24) | (std::min(255u, dr + div255(sr * sa)) << 16) | (std::min(255u, dg + div255(sg * sa)) << 8) |
                std::min(255u, db + div255(sb * sa));
        }
    }
}
#endif

using SpanFiller = void (*)(const Span&, const SpanSource&);

SpanFiller fillerFor(SDL_BlendMode mode, bool tinted) {
    switch (mode) {
        case SDL_BLENDMODE_NONE: return tinted ? fillSpan<SDL_BLENDMODE_NONE, true> : fillSpan<SDL_BLENDMODE_NONE, false>;
        case SDL_BLENDMODE_ADD: return tinted ? fillSpan<SDL_BLENDMODE_ADD, true> : fillSpan<SDL_BLENDMODE_ADD, false>;
        default: return tinted ? fillSpan<SDL_BLENDMODE_BLEND, true> : fillSpan<SDL_BLENDMODE_BLEND, false>;
    }
}

}  // namespace

void fillQuad(const FlatQuad& q, const uint32_t* texels, int texelsWide, int texelsHigh, SDL_BlendMode mode,
              SDL_Surface* target, const SDL_Rect& clip) {
    // Every pixel whose centre lies inside the parallelogram takes the texel
    // under that centre (nearest, as SDL's own triangles sample), modulated
    // by the quad's colour, blended as SDL's software blitters blend.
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
    constexpr double kFix = 65536.0;
    const double dudx = q.uA * dsdx + q.uB * dtdx, dvdx = q.vA * dsdx + q.vB * dtdx;
    const double dudy = q.uA * dsdy + q.uB * dtdy, dvdy = q.vA * dsdy + q.vB * dtdy;
    const double px = x0 + 0.5 - q.ox;
    // Texels at the first pixel centre of row y0, moving down a row and along it.
    double uRow = q.u0 + px * dudx + (y0 + 0.5 - q.oy) * dudy;
    double vRow = q.v0 + px * dvdx + (y0 + 0.5 - q.oy) * dvdy;
    double sRow = px * dsdx + (y0 + 0.5 - q.oy) * dsdy, tRow = px * dtdx + (y0 + 0.5 - q.oy) * dtdy;

    Span sp;
    sp.du = int64_t(std::floor(dudx * kFix));
    sp.dv = int64_t(std::floor(dvdx * kFix));
    const SpanFiller fill = fillerFor(mode, (q.color.r & q.color.g & q.color.b & q.color.a) != 255);
    const SpanSource src{texels, texelsWide, texelsHigh,
                         (uint32_t(q.color.a) << 24) | (uint32_t(q.color.r) << 16) | (uint32_t(q.color.g) << 8) |
                             uint32_t(q.color.b)};
    uint8_t* rows = static_cast<uint8_t*>(target->pixels);
    for (int y = y0; y < y1; ++y, uRow += dudy, vRow += dvdy, sRow += dsdy, tRow += dtdy) {
        double lo = 0.0, hi = double(x1 - x0);
        spanOf(sRow, invS, lo, hi);
        spanOf(tRow, invT, lo, hi);
        if (lo >= hi) continue;
        const int i0 = int(lo);
        sp.count = int(hi) - i0;
        sp.dst = reinterpret_cast<uint32_t*>(rows + size_t(y) * size_t(target->pitch)) + x0 + i0;
        sp.u = int64_t(std::floor((uRow + i0 * dudx) * kFix));
        sp.v = int64_t(std::floor((vRow + i0 * dvdx) * kFix));
        fill(sp, src);
    }
}

}  // namespace eng
