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

// Fills q into target (ARGB8888, not needing a lock) within clip, from texels
// (ARGB8888, texelsWide x texelsHigh). mode is SDL_BLENDMODE_NONE (copy),
// SDL_BLENDMODE_ADD, or anything else for alpha blending.
void fillQuad(const FlatQuad& q, const uint32_t* texels, int texelsWide, int texelsHigh, SDL_BlendMode mode,
              SDL_Surface* target, const SDL_Rect& clip);

}  // namespace eng
