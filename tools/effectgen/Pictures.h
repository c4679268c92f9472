// Pictures drawn with cairo, returned as PNG bytes.
#pragma once

#include <string>

#include "Writers.h"

namespace effectgen {

struct Rgb {
    double r, g, b;
};

// Cells for "0".."9" and ":" in one row; each glyph is squeezed to about
// `advance` points so neighbouring digits touch the way the style intends.
Bytes digitStrip(int cellW, int cellH, int advance, Rgb fill, Rgb outline);

// The 256 × 256 atlas page of an effect: regions glow, ring, star, spark
// (64 × 64 each along the top), body (128 × 128 below) and title (256 × 64 at
// the bottom, holding `title` when not empty).
Bytes effectPage(Rgb tint, const std::string& title);
// The boss's 512 × 512 atlas page: glow, ring, star, spark (128 × 128 each
// along the top), body (a grey wolf's head, 240 × 240 below) and an empty
// title strip.
Bytes bossPage();
// A soft round particle, 32 × 32.
Bytes particleDot();

}  // namespace effectgen

namespace effectgen {
// A sheet of 32 user-interface looks (4 columns × 8 rows of 128 × 64 cells):
// rounded buttons and panels in the sheet's colour, each with its own symbol.
Bytes uiSheet(Rgb base);
}  // namespace effectgen
