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

// The spans take SSSE3 where the processor has it (the same pixels as with
// SSE2 alone). false keeps them to SSE2, true allows SSSE3 again; returns
// whether SSSE3 was in use. For tests, to check both.
bool useSsse3Spans(bool allowed);

// True when q walks a texture column along each screen row (a quarter turn,
// or near one), so a transposed copy of its texture would be read in rows.
bool walksTextureColumns(const FlatQuad& q);

// The transposed copy TexelSource::transposed wants.
void transposeTexels(const uint32_t* texels, int wide, int high, uint32_t* out);

}  // namespace eng
