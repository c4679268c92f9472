// The span filler's SSE2 loops, included twice by SoftwareRasterizer.cpp:
// once as they stand and once built for SSSE3 (TILEGAME_SPANS_SSSE3
// defined), in a namespace each, which fillQuad picks between by what the
// processor has. Only definitions here: the headers and the shared types
// (Tint, Walk, SpanSource) come before the includes.

// Two pixels at a time, each channel a 16-bit lane: [b g r a] per pixel.
// x / 255 rounded, for x up to 255 * 255: (x + 128) * 257 >> 16 is the same
// number as ((x + 128) + ((x + 128) >> 8)) >> 8, in one multiply.
inline __m128i div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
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
ALWAYS_INLINE __m128i blend4(__m128i s8, __m128i d8, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blend16<Mode, Tinted>(_mm_unpacklo_epi8(s8, zero), _mm_unpacklo_epi8(d8, zero), tint16);
    const __m128i hi = blend16<Mode, Tinted>(_mm_unpackhi_epi8(s8, zero), _mm_unpackhi_epi8(d8, zero), tint16);
    return _mm_packus_epi16(lo, hi);
}

// Four texels onto four pixels. A group of only clear and opaque texels (the
// inside and the edges of most pictures) under an opaque colour takes the
// opaque ones as they stand and keeps the pixels under the clear ones:
// exactly what the blend gives, without its multiplies. Otherwise a group of
// clear texels leaves the pixels as they are.
template <SDL_BlendMode Mode, bool Tinted>
ALWAYS_INLINE void put4(uint32_t* dst, __m128i s8, const Tint& tint) {
    __m128i* d = reinterpret_cast<__m128i*>(dst);
    if (Mode == SDL_BLENDMODE_NONE) {
        _mm_storeu_si128(d, Tinted ? blend4<SDL_BLENDMODE_NONE, true>(s8, s8, tint.lanes) : s8);
        return;
    }
    const __m128i alpha = _mm_srai_epi32(s8, 24);  // clear: 0, opaque: -1
    if (Mode == SDL_BLENDMODE_BLEND && (!Tinted || tint.opaque)) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_srai_epi32(s8, 31))) == 0xFFFF) {
            if (_mm_movemask_epi8(alpha) == 0) return;
            const __m128i s = Tinted ? blend4<SDL_BLENDMODE_NONE, true>(s8, s8, tint.lanes) : s8;
            _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(alpha, s), _mm_andnot_si128(alpha, _mm_loadu_si128(d))));
            return;
        }
    } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) {
        return;
    }
    _mm_storeu_si128(d, blend4<Mode, Tinted>(s8, _mm_loadu_si128(d), tint.lanes));
}

// Eight texels onto eight pixels, blended under an opaque colour: two
// groups of four, tested together.
template <bool Tinted>
ALWAYS_INLINE void put8(uint32_t* dst, __m128i s8, __m128i t8, const Tint& tint) {
    const __m128i sa = _mm_srai_epi32(s8, 24), ta = _mm_srai_epi32(t8, 24);
    const __m128i binary =
        _mm_packs_epi32(_mm_cmpeq_epi32(sa, _mm_srai_epi32(s8, 31)), _mm_cmpeq_epi32(ta, _mm_srai_epi32(t8, 31)));
    if (_mm_movemask_epi8(binary) != 0xFFFF) {
        put4<SDL_BLENDMODE_BLEND, Tinted>(dst, s8, tint);
        put4<SDL_BLENDMODE_BLEND, Tinted>(dst + 4, t8, tint);
        return;
    }
    if (_mm_movemask_epi8(_mm_packs_epi32(sa, ta)) == 0) return;
    __m128i* d = reinterpret_cast<__m128i*>(dst);
    const __m128i s = Tinted ? blend4<SDL_BLENDMODE_NONE, true>(s8, s8, tint.lanes) : s8;
    const __m128i t = Tinted ? blend4<SDL_BLENDMODE_NONE, true>(t8, t8, tint.lanes) : t8;
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(sa, s), _mm_andnot_si128(sa, _mm_loadu_si128(d))));
    _mm_storeu_si128(d + 1, _mm_or_si128(_mm_and_si128(ta, t), _mm_andnot_si128(ta, _mm_loadu_si128(d + 1))));
}

template <SDL_BlendMode Mode, bool Tinted>
ALWAYS_INLINE void put1(uint32_t* dst, uint32_t t, const Tint& tint) {
    if (Mode != SDL_BLENDMODE_NONE && (t >> 24) == 0) return;
    if (!Tinted && (Mode == SDL_BLENDMODE_NONE || (Mode == SDL_BLENDMODE_BLEND && (t >> 24) == 0xFF))) {
        *dst = t;
        return;
    }
    *dst = uint32_t(
        _mm_cvtsi128_si32(blend4<Mode, Tinted>(_mm_cvtsi32_si128(int(t)), _mm_cvtsi32_si128(int(*dst)), tint.lanes)));
}

// Texel fetchers: next() the texel of the next pixel, next4() those of the
// next four.
template <typename Fetch>
ALWAYS_INLINE __m128i fourOf(Fetch& f) {
    const uint32_t t0 = f.next(), t1 = f.next(), t2 = f.next(), t3 = f.next();
    return _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
}

ALWAYS_INLINE __m128i gather(const uint32_t* t, int32_t i0, int32_t i1, int32_t i2, int32_t i3) {
    const __m128i a = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t[i0])), _mm_cvtsi32_si128(int(t[i1])));
    const __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t[i2])), _mm_cvtsi32_si128(int(t[i3])));
    return _mm_unpacklo_epi64(a, b);
}

// Anywhere, clamped to the texture.
struct AnyTexel {
    static constexpr bool kEights = false;
    const SpanSource& src;
    int64_t u, v;
    const int64_t du, dv;
    ALWAYS_INLINE uint32_t next() {
        const uint32_t t = texelAt(src, u, v);
        u += du, v += dv;
        return t;
    }
    ALWAYS_INLINE __m128i next4() { return fourOf(*this); }
};

// A span known to stay inside the texture (below 16384 texels a side), four
// pixels' coordinates at a time: the texel's index is u + v * wide, one
// multiply-add of 16-bit halves.
struct InsideTexel {
    static constexpr bool kEights = false;
    const uint32_t* texels;
    const int32_t tw;
    __m128i u, v;  // 16.16, of this pixel and the three after it
    const __m128i du1, dv1, du4, dv4, pitch;
    InsideTexel(const uint32_t* texels_, int tw_, int32_t u0, int32_t v0, int32_t du, int32_t dv)
        : texels(texels_),
          tw(tw_),
          u(_mm_add_epi32(_mm_set1_epi32(u0), steps(du))),
          v(_mm_add_epi32(_mm_set1_epi32(v0), steps(dv))),
          du1(_mm_set1_epi32(du)),
          dv1(_mm_set1_epi32(dv)),
          du4(_mm_set1_epi32(int32_t(uint32_t(du) * 4u))),
          dv4(_mm_set1_epi32(int32_t(uint32_t(dv) * 4u))),
          pitch(_mm_set1_epi32(int32_t((uint32_t(tw_) << 16) | 1u))) {}
    static __m128i steps(int32_t d) {  // 0, d, 2d, 3d (wrapping lanes past the span are never read)
        const uint32_t e = uint32_t(d);
        return _mm_set_epi32(int32_t(e * 3u), int32_t(e * 2u), int32_t(e), 0);
    }
    ALWAYS_INLINE __m128i next4() {
        const __m128i uv = _mm_or_si128(_mm_srli_epi32(u, 16), _mm_and_si128(v, _mm_set1_epi32(int32_t(0xFFFF0000u))));
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(uv, pitch));
        u = _mm_add_epi32(u, du4), v = _mm_add_epi32(v, dv4);
        return gather(texels, at[0], at[1], at[2], at[3]);
    }
    ALWAYS_INLINE uint32_t next() {
        const int32_t cu = _mm_cvtsi128_si32(u), cv = _mm_cvtsi128_si32(v);
        u = _mm_add_epi32(u, du1), v = _mm_add_epi32(v, dv1);
        return texels[(cv >> 16) * tw + (cu >> 16)];
    }
};

// An upright span: one texel row, and each pixel's texel column worked out
// once for the whole quad.
struct ColumnTexel {
    static constexpr bool kEights = true;  // the spans of upright quads: long and cheap to read
    const uint32_t* row;
    const int32_t* column;
    ALWAYS_INLINE uint32_t next() { return row[*column++]; }
    ALWAYS_INLINE __m128i next4() {
        const __m128i t = gather(row, column[0], column[1], column[2], column[3]);
        column += 4;
        return t;
    }
};

#if defined(TILEGAME_SPANS_SSSE3)
// An upright span whose groups of four pixels read within four (or eight)
// adjacent texels: one load (or two) and a byte shuffle a group, in place
// of four loads.
template <bool Eight>
struct WindowTexel {
    static constexpr bool kEights = true;
    const uint32_t* row;
    const int32_t* column;  // for the last few pixels
    const int32_t* base;    // a group's first texel
    const __m128i* pick;    // its shuffle (two with eight texels: of the first four and of the next)
    ALWAYS_INLINE uint32_t next() { return row[*column++]; }
    ALWAYS_INLINE __m128i next4() {
        const __m128i* at = reinterpret_cast<const __m128i*>(row + *base++);
        __m128i t = _mm_shuffle_epi8(_mm_loadu_si128(at), *pick++);
        if (Eight) t = _mm_or_si128(t, _mm_shuffle_epi8(_mm_loadu_si128(at + 1), *pick++));
        column += 4;
        return t;
    }
};
#endif

// One texel per pixel along a row (an upright, unscaled quad).
struct NextTexel {
    static constexpr bool kEights = true;  // the spans of upright quads: long and cheap to read
    const uint32_t* p;
    ALWAYS_INLINE uint32_t next() { return *p++; }
    ALWAYS_INLINE __m128i next4() {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        p += 4;
        return t;
    }
};

// Bilinear: u, v already moved back half a texel, so the four texels around
// the sample are (u >> 16, v >> 16) and the next ones, pinned to the edge.
struct SmoothTexel {
    static constexpr bool kEights = false;
    const SpanSource& src;
    int64_t u, v;
    const int64_t du, dv;
    ALWAYS_INLINE uint32_t next() {
        const int64_t cu = u, cv = v;
        u += du, v += dv;
        int x0 = int(std::min<int64_t>(std::max<int64_t>(cu >> 16, -1), src.tw)), x1 = x0 + 1;
        int y0 = int(std::min<int64_t>(std::max<int64_t>(cv >> 16, -1), src.th)), y1 = y0 + 1;
        x0 = std::min(std::max(x0, 0), src.tw - 1), x1 = std::min(std::max(x1, 0), src.tw - 1);
        y0 = std::min(std::max(y0, 0), src.th - 1), y1 = std::min(std::max(y1, 0), src.th - 1);
        const int fx = int((cu >> 8) & 0xFF), fy = int((cv >> 8) & 0xFF);
        const uint32_t* r0 = src.texels + size_t(y0) * size_t(src.tw);
        const uint32_t* r1 = src.texels + size_t(y1) * size_t(src.tw);
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);  // rounded, not cut
        // [left right] of the top row and of the bottom row, 16-bit lanes.
        const __m128i top =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r0[x0])), _mm_cvtsi32_si128(int(r0[x1]))), zero);
        const __m128i bot =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r1[x0])), _mm_cvtsi32_si128(int(r1[x1]))), zero);
        const __m128i col =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))), half),
                                         _mm_mullo_epi16(bot, _mm_set1_epi16(short(fy)))),
                           8);
        const __m128i right = _mm_unpackhi_epi64(col, col);
        const __m128i px =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(col, _mm_set1_epi16(short(256 - fx))), half),
                                         _mm_mullo_epi16(right, _mm_set1_epi16(short(fx)))),
                           8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(px, zero)));
    }
    ALWAYS_INLINE __m128i next4() { return fourOf(*this); }
};

// Bilinear along one pair of texel rows with one vertical weight: what an
// upright magnified quad's span reads. Texels between the pinned edges are
// fetched as adjacent pairs.
struct SmoothRowTexel {
    static constexpr bool kEights = false;
    const uint32_t* r0;
    const uint32_t* r1;
    const int tw;
    int64_t u;
    const int64_t du;
    const __m128i wTop, wBottom;  // 256 - fy and fy in every lane
    ALWAYS_INLINE uint32_t next() {
        const int64_t x = u >> 16;
        const int fx = int((u >> 8) & 0xFF);
        u += du;
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
        __m128i top, bot;
        if (x >= 0 && x + 1 < tw) {
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x));
            bot = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x));
        } else {
            const int x0 = x < 0 ? 0 : tw - 1;  // both texels of the pair are the edge one
            top = _mm_set1_epi32(int(r0[x0]));
            bot = _mm_set1_epi32(int(r1[x0]));
        }
        const __m128i col =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wTop), half),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), wBottom)),
                           8);
        const __m128i right = _mm_unpackhi_epi64(col, col);
        const __m128i px =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(col, _mm_set1_epi16(short(256 - fx))), half),
                                         _mm_mullo_epi16(right, _mm_set1_epi16(short(fx)))),
                           8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(px, zero)));
    }
    ALWAYS_INLINE __m128i next4() { return fourOf(*this); }
};

// Fetchers with kEights take their texels eight at a time where the blend
// is a choice between texel and pixel.
template <SDL_BlendMode Mode, bool Tinted, typename Fetch>
ALWAYS_INLINE void fillSpanWith(uint32_t* dst, int count, Fetch fetch, const Tint& tint) {
    int i = 0;
    if (Fetch::kEights && Mode == SDL_BLENDMODE_BLEND && (!Tinted || tint.opaque)) {
        for (; i + 7 < count; i += 8) {
            const __m128i s8 = fetch.next4(), t8 = fetch.next4();
            put8<Tinted>(dst + i, s8, t8, tint);
        }
        if (i + 3 < count) put4<Mode, Tinted>(dst + i, fetch.next4(), tint), i += 4;
    } else {
        for (; i + 3 < count; i += 4) put4<Mode, Tinted>(dst + i, fetch.next4(), tint);
    }
    for (; i < count; ++i) put1<Mode, Tinted>(dst + i, fetch.next(), tint);
}

// Sprites land anywhere on a target far larger than the caches near the
// core, so their rows arrive late: ask for the rows a few ahead while this
// one is filled.
ALWAYS_INLINE void prefetchRow(const uint8_t* p, int bytes) {
    const char* c = reinterpret_cast<const char*>(p);
    for (const char* end = c + bytes + 64; c < end; c += 64) _mm_prefetch(c, _MM_HINT_T0);
}

// The pixel columns [lo, hi) of a row where f = f0 + i / inv lies in [0, 1),
// unrounded; with inv 0, f does not change along the row. The same columns
// as spanOf gives once rounded up.
ALWAYS_INLINE void narrow(double f0, double inv, double& lo, double& hi) {
    if (inv == 0.0) {
        if (!(f0 >= 0.0 && f0 < 1.0)) hi = -1.0;  // empty
        return;
    }
    const double a = -f0 * inv, b = (1.0 - f0) * inv;
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
}

// Columns [lo, hi) within [0, width], rounded up to whole columns [i0, i1).
ALWAYS_INLINE bool columns(double lo, double hi, int& i0, int& i1) {
    if (!(lo < hi)) return false;
    auto up = [](double x) {  // x in [0, width]
        const int t = int(x);
        return double(t) < x ? t + 1 : t;
    };
    i0 = up(lo), i1 = up(hi);
    return i0 < i1;
}

// The stores go through vector types, which may alias anything: what the
// loops read of the walk is copied out first so that it stays in registers.

// The same with the colour as 16-bit lanes and whether it is opaque.
template <SDL_BlendMode Mode, bool Tinted, typename Fetch>
ALWAYS_INLINE void fillSpanWith(uint32_t* dst, int count, Fetch fetch, __m128i tint16, bool tintOpaque) {
    fillSpanWith<Mode, Tinted>(dst, count, fetch, Tint{tint16, tintOpaque});
}

// Spans that stay inside the texture take 32-bit coordinates: a texture
// below 16384 texels a side, steps that fit.
ALWAYS_INLINE bool smallSteps(const SpanSource& src, int64_t du, int64_t dv) {
    return src.tw < 16384 && src.th < 16384 && std::abs(du) < (int64_t(1) << 31) && std::abs(dv) < (int64_t(1) << 31);
}

// One span of a row, its texels from (u, v) on by (du, dv) a pixel (16.16).
template <SDL_BlendMode Mode, bool Tinted>
ALWAYS_INLINE void fillRowSpan(uint32_t* dst, int count, int64_t u, int64_t v, int64_t du, int64_t dv,
                               const SpanSource& src, const Tint& tint, bool small) {
    if (src.smooth) {
        const int64_t su = u - 32768, sv = v - 32768, svLast = sv + int64_t(count - 1) * dv;
        if ((sv >> 8) == (svLast >> 8) && std::abs(du) < (int64_t(1) << 40)) {
            // One pair of rows, one vertical weight for the whole span.
            const int r = int(std::min<int64_t>(std::max<int64_t>(sv >> 16, -1), src.th));
            const int r0 = std::min(std::max(r, 0), src.th - 1), r1 = std::min(std::max(r + 1, 0), src.th - 1);
            const int fy = int((sv >> 8) & 0xFF);
            fillSpanWith<Mode, Tinted>(
                dst, count,
                SmoothRowTexel{src.texels + size_t(r0) * size_t(src.tw), src.texels + size_t(r1) * size_t(src.tw),
                               src.tw, su, du, _mm_set1_epi16(short(256 - fy)), _mm_set1_epi16(short(fy))},
                tint);
        } else {
            fillSpanWith<Mode, Tinted>(dst, count, SmoothTexel{src, su, sv, du, dv}, tint);
        }
        return;
    }
    // Texels move linearly along a span: both ends inside means all inside.
    const int64_t uLimit = int64_t(src.tw) << 16, vLimit = int64_t(src.th) << 16;
    bool inside = small && count > 1 && u >= 0 && u < uLimit && v >= 0 && v < vLimit;
    if (inside) {
        const int64_t uEnd = u + int64_t(count - 1) * du, vEnd = v + int64_t(count - 1) * dv;
        inside = uEnd >= 0 && uEnd < uLimit && vEnd >= 0 && vEnd < vLimit;
    }
    if (inside)
        fillSpanWith<Mode, Tinted>(
            dst, count, InsideTexel(src.texels, src.tw, int32_t(u), int32_t(v), int32_t(du), int32_t(dv)), tint);
    else fillSpanWith<Mode, Tinted>(dst, count, AnyTexel{src, u, v, du, dv}, tint);
}

// A span of someone else's walk, filled as a turned quad's row is.
template <SDL_BlendMode Mode, bool Tinted>
void fillSpan(const Span& sp, const SpanSource& src) {
    const Tint tint{_mm_unpacklo_epi8(_mm_set1_epi32(int(src.tint)), _mm_setzero_si128()), (src.tint >> 24) == 0xFF};
    fillRowSpan<Mode, Tinted>(sp.dst, sp.count, sp.u, sp.v, sp.du, sp.dv, src, tint, smallSteps(src, sp.du, sp.dv));
}

template <SDL_BlendMode Mode, bool Tinted>
void walkRows(const Walk& w) {
    const SpanSource src = w.src;
    const Tint tint = w.tint;
    const int64_t du = toFixed(w.dudx), dv = toFixed(w.dvdx);
    const bool small = smallSteps(src, du, dv);
    const double dudx = w.dudx, dvdx = w.dvdx, dudy = w.dudy, dvdy = w.dvdy, dsdy = w.dsdy, dtdy = w.dtdy;
    const double invS = w.invS, invT = w.invT, width = double(w.width);
    const size_t pitch = w.pitch;
    const int y1 = w.y1;
    double sRow = w.sRow, tRow = w.tRow, uRow = w.uRow, vRow = w.vRow;
    uint8_t* line = w.rows + size_t(w.y0) * pitch + size_t(w.x0) * 4;
    for (int y = w.y0; y < y1; ++y, line += pitch, uRow += dudy, vRow += dvdy, sRow += dsdy, tRow += dtdy) {
        double lo = 0.0, hi = width;
        narrow(sRow, invS, lo, hi);
        narrow(tRow, invT, lo, hi);
        int i0, i1;
        if (!columns(lo, hi, i0, i1)) continue;
        const int count = i1 - i0;
        uint32_t* dst = reinterpret_cast<uint32_t*>(line) + i0;
        const int64_t u = toFixed(uRow + i0 * dudx), v = toFixed(vRow + i0 * dvdx);
        if (y + kAhead < y1) prefetchRow(reinterpret_cast<uint8_t*>(dst) + kAhead * pitch, count * 4);
        fillRowSpan<Mode, Tinted>(dst, count, u, v, du, dv, src, tint, small);
    }
}

template <SDL_BlendMode Mode, bool Tinted>
void walkUpright(const Walk& w) {
    const SpanSource src = w.src;
    const Tint tint = w.tint;
    // Whichever of s and t changes along a row changes the same way on every
    // row: one span of columns, and one texel column per pixel, for all rows.
    double lo = 0.0, hi = double(w.width);
    if (w.invS != 0.0) narrow(w.sRow, w.invS, lo, hi);
    else narrow(w.tRow, w.invT, lo, hi);
    int i0, i1;
    if (!columns(lo, hi, i0, i1)) return;
    const int count = i1 - i0;
    const int64_t du = toFixed(w.dudx), u0 = toFixed(w.uRow + i0 * w.dudx);
    const bool contiguous = du == 65536 && u0 >= 0 && (u0 >> 16) + count <= src.tw;
    // The one of s and t that does not change along a row decides the whole
    // row (the other, changing along rows only, gave the columns).
    const bool byS = w.invS == 0.0;
    const double fRow0 = byS ? w.sRow : w.tRow, dfdy = byS ? w.dsdy : w.dtdy;
    const double vAlong = i0 * w.dvdx, dvdy = w.dvdy;
    const size_t pitch = w.pitch;
    const int y1 = w.y1;
    constexpr int kChunk = 256;
    int32_t column[kChunk];
#if defined(TILEGAME_SPANS_SSSE3)
    // Four pixels read at most four adjacent texels when magnified, eight
    // when shrunk up to 7/3 times.
    const int64_t step = std::abs(du);
    const int window = step <= 65536 ? 4 : (step <= 65536 * 7 / 3 ? 8 : 0);
    const bool windowed = !contiguous && window > 0 && src.tw >= window;
    int32_t base[kChunk / 4];
    __m128i pick[kChunk / 2];
#endif
    for (int c = 0; c < count; c += kChunk) {
        const int n = contiguous ? count : std::min(kChunk, count - c);
        if (!contiguous) {
            int64_t u = u0 + int64_t(c) * du;
            for (int k = 0; k < n; ++k, u += du)
                column[k] = int32_t(std::min<int64_t>(std::max<int64_t>(u >> 16, 0), src.tw - 1));
#if defined(TILEGAME_SPANS_SSSE3)
            if (windowed) {
                __m128i* p = pick;
                for (int g = 0; g + 3 < n; g += 4) {
                    const int32_t* c = column + g;
                    // The group's lowest texel (its first, or its last when
                    // mirrored), moved back to keep the window in the row.
                    const int32_t b = std::min(std::min(c[0], c[3]), src.tw - window);
                    base[g / 4] = b;
                    for (int half = 0; half < window / 4; ++half) {
                        alignas(16) uint8_t bytes[16];
                        for (int k = 0; k < 4; ++k) {
                            const int at = c[k] - b - 4 * half;  // (0x80 shuffles in a zero byte)
                            for (int j = 0; j < 4; ++j)
                                bytes[k * 4 + j] = at >= 0 && at < 4 ? uint8_t(at * 4 + j) : uint8_t(0x80);
                        }
                        *p++ = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
                    }
                }
            }
#endif
        }
        double fRow = fRow0, vRow = w.vRow;
        uint8_t* line = w.rows + size_t(w.y0) * pitch + size_t(w.x0 + i0 + c) * 4;
        for (int y = w.y0; y < y1; ++y, line += pitch, vRow += dvdy, fRow += dfdy) {
            if (!(fRow >= 0.0 && fRow < 1.0)) continue;
            const int64_t v = toFixed(vRow + vAlong);
            const int64_t r = std::min<int64_t>(std::max<int64_t>(v >> 16, 0), src.th - 1);
            const uint32_t* row = src.texels + size_t(r) * size_t(src.tw);
            uint32_t* dst = reinterpret_cast<uint32_t*>(line);
            if (y + kAhead < y1) prefetchRow(line + kAhead * pitch, n * 4);
#if defined(TILEGAME_SPANS_SSSE3)
            if (windowed) {
                if (window == 4) fillSpanWith<Mode, Tinted>(dst, n, WindowTexel<false>{row, column, base, pick}, tint);
                else fillSpanWith<Mode, Tinted>(dst, n, WindowTexel<true>{row, column, base, pick}, tint);
                continue;
            }
#endif
            if (!contiguous) fillSpanWith<Mode, Tinted>(dst, n, ColumnTexel{row, column}, tint);
            else if (Mode == SDL_BLENDMODE_NONE && !Tinted) std::memcpy(dst, row + (u0 >> 16), size_t(n) * 4);
            else fillSpanWith<Mode, Tinted>(dst, n, NextTexel{row + (u0 >> 16)}, tint);
        }
        if (contiguous) break;
    }
}

template <SDL_BlendMode Mode, bool Tinted>
void walk(const Walk& w) {
    if (w.upright && !w.src.smooth) walkUpright<Mode, Tinted>(w);
    else walkRows<Mode, Tinted>(w);
}

Walker walkerFor(SDL_BlendMode mode, bool tinted) {
    switch (mode) {
        case SDL_BLENDMODE_NONE: return tinted ? walk<SDL_BLENDMODE_NONE, true> : walk<SDL_BLENDMODE_NONE, false>;
        case SDL_BLENDMODE_ADD: return tinted ? walk<SDL_BLENDMODE_ADD, true> : walk<SDL_BLENDMODE_ADD, false>;
        default: return tinted ? walk<SDL_BLENDMODE_BLEND, true> : walk<SDL_BLENDMODE_BLEND, false>;
    }
}
