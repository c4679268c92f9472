// The span filler the offscreen target draws most sprite quads with (see
// SdlRenderer.h for which quads come here and which stay with SDL).
//
// A quad is any parallelogram on screen with an affine texture mapping and one
// colour. Every pixel whose centre lies inside it takes the texel under that
// centre (nearest, as SDL's own triangles and turned copies sample on the
// software renderer), modulated by the colour, and is blended with the same
// formulas as SDL's software blitters, so a frame drawn here matches one drawn
// by SDL. Texel coordinates outside the texture are pinned to its edge.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace eng {

// Origin corner, its two edges, and the same in texels.
struct FlatQuad {
    float ox, oy, ax, ay, bx, by;  // screen pixels
    float u0, v0, uA, vA, uB, vB;  // texels
    SDL_Color color;
};

// The texels a quad is filled from (ARGB8888, wide x high).
struct TexelSource {
    const uint32_t* texels = nullptr;
    int wide = 0, high = 0;
    // The same texels transposed (high x wide: row x holds column x), or
    // null. A quad turned a quarter walks a texture column along each screen
    // row; with this copy it walks a row instead, which is what the caches
    // like. Same texels either way, so same pixels.
    const uint32_t* transposed = nullptr;
    // Bilinear texels (a texel's value at its centre, straight alpha, edges
    // pinned), as SDL scales smooth textures; nearest otherwise.
    bool smooth = false;
};

// The pixels a fill of q looks at: its bounding box within clip, as
// [x0, x1) x [y0, y1). False when that box is empty.
bool quadPixelBox(const FlatQuad& q, const SDL_Rect& clip, int& x0, int& x1, int& y0, int& y1);

// Fills q into target (ARGB8888, not needing a lock) within clip. mode is
// SDL_BLENDMODE_NONE (copy), SDL_BLENDMODE_ADD, or anything else for alpha
// blending.
void fillQuad(const FlatQuad& q, const TexelSource& src, SDL_BlendMode mode, SDL_Surface* target, const SDL_Rect& clip);

inline void fillQuad(const FlatQuad& q, const uint32_t* texels, int texelsWide, int texelsHigh, SDL_BlendMode mode,
                     SDL_Surface* target, const SDL_Rect& clip) {
    TexelSource src;
    src.texels = texels, src.wide = texelsWide, src.high = texelsHigh;
    fillQuad(q, src, mode, target, clip);
}

// Converts count pixels between RGBA32 (the bytes R, G, B, A: pictures as
// decoded) and ARGB8888 words (the filler's texels and targets), either way:
// the same exchange of the red and blue bytes. in and out may be the same.
// False when the host's byte order makes it another conversion (then SDL's
// is used).
bool swapRedAndBlue(const void* in, void* out, size_t count);

// The spans take SSSE3 where the processor has it (the same pixels as with
// SSE2 alone). false keeps them to SSE2, true allows SSSE3 again; returns
// whether SSSE3 was in use. For tests, to check both.
bool useSsse3Spans(bool allowed);

// True when q walks a texture column along each screen row (a quarter turn,
// or near one), so a transposed copy of its texture would be read in rows.
bool walksTextureColumns(const FlatQuad& q);

// The transposed copy TexelSource::transposed wants.
void transposeTexels(const uint32_t* texels, int wide, int high, uint32_t* out);

// A picture's texels row by row as runs of one kind: clear (alpha 0), opaque
// (alpha 255) or mixed. Short runs are folded into mixed ones, which may hold
// any texel.
struct OpacityRuns {
    enum Kind : uint8_t { Clear, Opaque, Mixed };
    struct Run {
        int32_t x;  // first texel of the run
        int32_t kind;
    };
    // Row y's runs are runs[rowStart[y]] up to runs[rowStart[y + 1]], each
    // ending where the next begins (the last at the row's end).
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;
    int wide = 0, high = 0;
    bool empty() const { return rowStart.empty(); }
};
void findOpacityRuns(const uint32_t* texels, int wide, int high, OpacityRuns& out);

// Fills quads[0..count) as fillQuad fills each with src in turn (the same
// pixels), for smooth (bilinear) texels, in one pass down the target's rows:
// on each row the quads' spans are filled in their order. Quads whose spans
// on a row read the same texels at the same steps (a glow over each cell of a
// board: same picture, same size, whole pixels apart) take those bilinear
// texels computed once.
void fillSmoothBatch(const FlatQuad* quads, int count, const TexelSource& src, SDL_BlendMode mode, SDL_Surface* target,
                     const SDL_Rect& clip);

// True for an untinted quad upright at one texel per pixel on whole pixels,
// left to right (upside down or not): what fillUprightRuns draws.
bool uprightAtOneTexel(const FlatQuad& q);

// Alpha-blends such a quad as fillQuad does: clear runs are passed over
// unread, opaque ones copied, only the mixed ones blended; same pixels. False,
// with nothing drawn, for any other quad, or one reading texels outside the
// texture (runs are those of src's texels).
//
// asBlit: the pixels SDL's own blitter gives for the same picture at the
// same place instead (it blends with shifts by 8, a level or so from an exact
// blend), for the quads that SDL drew before, which keep their look; its
// arithmetic is one of two, depending on the machine SDL was built for.
enum class BlitBlend {
    Exact,        // fillQuad's blend
    ShiftedSum,   // SDL's MMX blitter: (s * a >> 8) + (d * (255 - a) >> 8), alpha's own a taken as 255
    ShiftedStep,  // SDL's portable one: d + ((s - d) * a >> 8) on packed channels
};
bool fillUprightRuns(const FlatQuad& q, const TexelSource& src, const OpacityRuns& runs, SDL_Surface* target,
                     const SDL_Rect& clip, BlitBlend asBlit = BlitBlend::Exact);

// One pixel blended as that blend gives it (t: an ARGB8888 texel over d).
uint32_t blitPixel(uint32_t t, uint32_t d, BlitBlend blend);

}  // namespace eng
