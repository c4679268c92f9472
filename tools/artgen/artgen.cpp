// artgen OUTDIR
// Draws the starter pack's board pictures (the element atlas, the screen
// background, the cell checkerboard, the board edge tiles) and the user
// interface sprite frames of "frags.plist". Pieces differ in
// shape as well as colour so that colour-blind players can tell them apart.
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "RewardArt.h"

#include "CairoKit.h"

using namespace art;

namespace {

// Side of an atlas tile in pixels. Only the tile offsets in inTile use it; the shapes, the centre
// at 40 and the surface sizes have their numbers written out for 80, so changing this value alone
// would misplace the art.
constexpr double kTile = 80;
// Piece colours 1..6: purple, green, red, yellow, blue, pink.
const Rgb kColours[7] = {{0, 0, 0},          {0.62, 0.33, 0.88}, {0.27, 0.74, 0.27}, {0.92, 0.20, 0.20},
                         {0.99, 0.80, 0.10}, {0.20, 0.48, 0.96}, {0.98, 0.47, 0.74}};


// The outline of piece colour c (1..6), centred in an 80 x 80 tile.
void shapePath(cairo_t* cr, int c) {
    // A value outside 1..6 matches no case and adds nothing to the path, so the caller would then
    // fill and stroke nothing.
    switch (c) {
        case 1: {  // diamond
            // Points are x, y pairs and the last argument of polygon counts points, not numbers: 8
            // values make 4 corners.
            const double p[] = {40, 7, 72, 40, 40, 73, 8, 40};
            polygon(cr, p, 4);
            break;
        }
        case 2: {  // triangle, point up
            const double p[] = {40, 9, 73, 67, 7, 67};
            polygon(cr, p, 3);
            break;
        }
        case 3: cairo_arc(cr, 40, 40, 30, 0, 2 * kPi); break;  // circle
        case 4: {                                              // five-pointed star
            // Ten corners alternate between the outer radius 34 and the inner radius 14.5, 36
            // degrees apart, starting at -90 degrees, which is straight up because y grows
            // downwards. The centre is at y 43 rather than 40 because a star reaches further up
            // than down: the tips span 43 - 34 = 9 to about 43 + 27.5 = 70.5, whose middle is
            // close to 40.
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 14.5 : 34;
                const double a = -kPi / 2 + kPi * i / 5;
                const double x = 40 + r * std::cos(a), y = 43 + r * std::sin(a);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            break;
        }
        case 5: roundRect(cr, 13, 13, 54, 54, 9); break;  // square
        case 6: regular(cr, 40, 40, 32, 6, 0); break;     // hexagon
    }
}

// Fills the current path with a shaded version of base and keeps the path, so that the caller can
// stroke the same outline. A caller that does not stroke must call cairo_new_path before adding
// another shape, or the old outline joins the next fill.
void glossyFill(cairo_t* cr, Rgb base) {
    // The gradient is fixed in user coordinates, not fitted to the shape: its bright spot is at
    // (30, 26) and it ends on a circle of radius 40 round (40, 40). That suits art in an 80 x 80
    // box; parts of a shape beyond that circle take the dark end colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(30, 26, 4, 40, 40, 40);
    const Rgb light = mix(base, {1, 1, 1}, 0.55), dark = mix(base, {0, 0, 0}, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source pattern, so dropping ours here leaves the
    // context usable.
    cairo_pattern_destroy(g);
}

// Adds a translucent white ellipse with radii rx and ry. The path must be empty on entry, since
// the closing fill would also paint whatever outline is still pending.
void highlight(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Cairo transforms path points as they are added, and save and restore do not cover the path.
    // The unit circle therefore stays an ellipse after the scale is undone.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

// Draws piece colour c in an 80 x 80 box, from back to front: halo if rage, shaded body, rim,
// highlight. The rim reuses the path that glossyFill leaves behind, and the highlight comes last
// so that it lies on top of both.
void piece(cairo_t* cr, int c, bool rage) {
    // c indexes the table directly, so it must lie in 0..6; entry 0 is a filler with no outline in
    // shapePath.
    const Rgb base = kColours[c];
    if (rage) {
        // A flame halo and a gold rim mark the rage look of the same shape.
        cairo_pattern_t* halo = cairo_pattern_create_radial(40, 40, 18, 40, 40, 40);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.85, 0.2, 0.95);
        cairo_pattern_add_color_stop_rgba(halo, 0.7, 1, 0.35, 0.05, 0.6);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.2, 0, 0);
        // Twelve flames, 30 degrees apart, have their feet at radius 24, inside the circle of
        // radius 30 added below, and their tips at radius 40, the tile's edge. The gradient's
        // alpha falls to 0 at that same radius, so the tips fade out instead of being cut off.
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * kPi * i / 12;
            cairo_move_to(cr, 40 + 24 * std::cos(a - 0.22), 40 + 24 * std::sin(a - 0.22));
            cairo_line_to(cr, 40 + 40 * std::cos(a), 40 + 40 * std::sin(a));
            cairo_line_to(cr, 40 + 24 * std::cos(a + 0.22), 40 + 24 * std::sin(a + 0.22));
        }
        // Circle and flames go into one path and one fill. They run the same way round, so under
        // the default winding rule the overlaps fill solid, and the translucent colour is not laid
        // down twice.
        cairo_arc(cr, 40, 40, 30, 0, 2 * kPi);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    shapePath(cr, c);
    // The rage look shifts the body only 15 percent towards orange, so the piece colour stays
    // recognisable beside its normal form.
    glossyFill(cr, rage ? mix(base, {1, 0.6, 0.1}, 0.15) : base);
    // Gold marks the rage rim; otherwise the rim is the piece's own colour darkened by 55 percent.
    if (rage) cairo_set_source_rgb(cr, 1.0, 0.86, 0.25);
    else rgb(cr, mix(base, {0, 0, 0}, 0.55));
    cairo_set_line_width(cr, rage ? 4.5 : 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    highlight(cr, 32, 28, 9, 5);
}

// Draws a disc of six 60 degree wedges, one for each piece colour, with a white hub and a dark rim
// painted over the wedge joints.
void rainbow(cairo_t* cr) {
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 40, 40);
        // The arc continues from the centre point, which gives the wedge its first straight side;
        // closing the path gives the second. Wedge 0 runs from -90 to -30 degrees, so the colours
        // start at the top and go clockwise on the screen.
        cairo_arc(cr, 40, 40, 31, -kPi / 2 + i * kPi / 3, -kPi / 2 + (i + 1) * kPi / 3);
        cairo_close_path(cr);
        // The + 1 skips the filler entry 0 of the colour table.
        rgb(cr, kColours[i + 1]);
        cairo_fill(cr);
    }
    cairo_arc(cr, 40, 40, 12, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, 40, 40, 31, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.25, 0.2, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    highlight(cr, 30, 26, 9, 5);
}

// The black flag swaps the contrast as well as the body: the grey piece gets dark cracks, the
// black one light cracks, so that they show on both.
void greyPiece(cairo_t* cr, bool black) {
    const Rgb base = black ? Rgb{0.16, 0.16, 0.2} : Rgb{0.62, 0.62, 0.66};
    roundRect(cr, 12, 12, 56, 56, 20);
    glossyFill(cr, base);
    cairo_set_source_rgb(cr, black ? 0 : 0.3, black ? 0 : 0.3, black ? 0 : 0.33);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Cracks: these pieces never match, they are turned by nearby matches.
    cairo_set_source_rgba(cr, black ? 0.7 : 0.25, black ? 0.7 : 0.25, black ? 0.75 : 0.3, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 26, 24);
    cairo_line_to(cr, 38, 38);
    cairo_line_to(cr, 33, 50);
    // A second subpath starts at the bend (38, 38), so one stroke draws the main crack and its
    // branch.
    cairo_move_to(cr, 38, 38);
    cairo_line_to(cr, 55, 44);
    cairo_stroke(cr);
    highlight(cr, 30, 24, 9, 4);
}

// Draws the ice cover in two strengths. The thick form is bluer and more opaque, with a wider
// border and a second ring inside, so the two differ in shape and not only in tint.
void ice(cairo_t* cr, bool thick) {
    roundRect(cr, 3, 3, 74, 74, 10);
    cairo_set_source_rgba(cr, thick ? 0.45 : 0.7, thick ? 0.7 : 0.9, 1, thick ? 0.75 : 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, thick ? 5 : 3);
    cairo_stroke(cr);
    // The inner ring is stroked with the white source set for the border, so this block has to
    // stay before the glint colour is chosen.
    if (thick) {
        roundRect(cr, 11, 11, 58, 58, 7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    // Three separate diagonals, two at the upper left and one at the lower right, are gathered in
    // one path and stroked together as glints.
    cairo_move_to(cr, 14, 30);
    cairo_line_to(cr, 30, 14);
    cairo_move_to(cr, 50, 66);
    cairo_line_to(cr, 66, 50);
    cairo_move_to(cr, 14, 44);
    cairo_line_to(cr, 44, 14);
    cairo_stroke(cr);
}

// Draws a seven-cornered boulder whose outline is stroked on the path kept by glossyFill. The
// crack starts with a fresh path, because that stroke has consumed the outline.
void stone(cairo_t* cr) {
    const double p[] = {18, 22, 40, 10, 64, 18, 72, 42, 60, 68, 30, 72, 9, 52};
    polygon(cr, p, 7);
    glossyFill(cr, {0.55, 0.5, 0.45});
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.2);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 30, 30);
    cairo_line_to(cr, 44, 40);
    cairo_line_to(cr, 40, 56);
    cairo_stroke(cr);
}

// Draws within an 80 x 80 box and leaves the line cap round, so callers wrap it in cairo_save and
// cairo_restore, as inTile and drawFrags do.
void octopus(cairo_t* cr) {
    const Rgb body{0.85, 0.35, 0.55};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The tentacles come first so that the body hides their upper ends. They start at y 46 with x
    // at 18, 29, 40, 51 and 62, and the body ellipse still reaches below y 46 at the outermost of
    // these.
    for (int i = 0; i < 5; ++i) {
        const double x = 18 + i * 11;
        cairo_move_to(cr, x, 46);
        cairo_curve_to(cr, x - 6, 58, x + 6, 64, x - 2, 74);
        rgb(cr, mix(body, {0, 0, 0}, 0.15));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 40, 36);
    cairo_scale(cr, 27, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The scale is undone before the outline is stroked; otherwise the pen would be stretched 27
    // by 24 times along with the ellipse.
    cairo_restore(cr);
    glossyFill(cr, body);
    rgb(cr, mix(body, {0, 0, 0}, 0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // s takes the values -1 and 1, giving eyes centred at x 30 and 50. Each pupil sits one unit
    // right of and below its eye's centre, so both look the same way.
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, 40 + s * 10, 36, 6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, 40 + s * 10 + 1, 37, 3, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    }
}

// The claw marks reuse the pale border colour, which is still the current source when they are
// stroked.
void monsterCell(cairo_t* cr) {
    roundRect(cr, 4, 4, 72, 72, 14);
    cairo_set_source_rgba(cr, 0.35, 0.12, 0.45, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.6, 1, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Each mark is its own subpath leaning 6 units to the left, from (24, 22) to (18, 58) for the
    // first, and a single stroke after the loop draws the three.
    for (int i = 0; i < 3; ++i) {  // claw marks
        cairo_move_to(cr, 24 + i * 12, 22);
        cairo_line_to(cr, 18 + i * 12, 58);
    }
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Draws three spiral arms, each a polyline of 81 points. An arm makes two full turns while its
// radius grows from 4 to 32; with the pen's half width of 2.5 it ends 34.5 from the centre, inside
// the tile.
void tornado(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        for (int i = 0; i <= 80; ++i) {
            const double t = i / 80.0;
            // k shifts an arm by 120 degrees. One step of i turns it by 720 / 80 = 9 degrees,
            // short enough for the straight pieces to look curved.
            const double a = t * 4 * kPi + k * 2 * kPi / 3;
            const double r = 4 + 28 * t;
            const double x = 40 + r * std::cos(a), y = 40 + r * std::sin(a);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_set_source_rgba(cr, 0.35 + 0.15 * k, 0.55 + 0.1 * k, 0.75, 0.95);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

// Draws a translucent pane with a frame and a cross of two bars, then a rivet in each corner. The
// low fill opacity keeps the piece beneath it visible.
void lock(cairo_t* cr) {
    roundRect(cr, 4, 4, 72, 72, 8);
    cairo_set_source_rgba(cr, 0.8, 0.93, 1, 0.45);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.95, 1, 1, 0.95);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 4, 40);
    cairo_line_to(cr, 76, 40);
    cairo_move_to(cr, 40, 4);
    cairo_line_to(cr, 40, 76);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so 0 to 3 give (14, 14), (66, 14), (14, 66)
        // and (66, 66).
        cairo_arc(cr, i % 2 ? 66 : 14, i / 2 ? 66 : 14, 4, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.6, 0.75, 0.9);
        cairo_fill(cr);
    }
}

// Draws f into tile (col, row), scaled about the tile centre.
template <typename F>
void inTile(cairo_t* cr, int col, int row, double scale, F f) {
    // The save and restore pair also keeps line widths, caps, joins and colours from leaking into
    // the next tile. The path is not covered by it, so f must end with a call that uses its path
    // up, as the tile drawings here do.
    cairo_save(cr);
    cairo_translate(cr, col * kTile + 40, row * kTile + 40);
    cairo_scale(cr, scale, scale);
    // This moves the centre of the 80 x 80 drawing to the origin before the scale acts, so the art
    // shrinks evenly on all sides: at 0.85 it covers 6 to 74 of the tile.
    cairo_translate(cr, -40, -40);
    f();
    cairo_restore(cr);
}

bool drawAtlas(const std::string& path) {
    // One row per layer 1..6; the tile of code v sits in column v - 1.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 15 * 80, 6 * 80);
    // The surface starts fully transparent, so tiles that are not drawn below stay empty in the
    // atlas.
    cairo_t* cr = cairo_create(s);
    inTile(cr, 0, 0, 1, [&] { ice(cr, false); });
    inTile(cr, 0, 1, 1, [&] { stone(cr); });
    inTile(cr, 1, 1, 1, [&] { octopus(cr); });
    inTile(cr, 2, 1, 1, [&] { octopus(cr); });  // the boss's octopus projectile
    inTile(cr, 3, 1, 1, [&] { monsterCell(cr); });
    inTile(cr, 4, 1, 1, [&] { tornado(cr); });
    // Row 2 holds normal colours in columns 0..5 and their rage forms in columns 9..14: colour 1
    // with rage goes to column 1 + 8 = 9, which is code 10. Columns 6, 7 and 8 between them take
    // the rainbow, grey and black pieces. Row 5 repeats the normal pieces at 85 percent size.
    for (int c = 1; c <= 6; ++c) {
        inTile(cr, c - 1, 2, 1, [&] { piece(cr, c, false); });
        inTile(cr, c + 8, 2, 1, [&] { piece(cr, c, true); });
        inTile(cr, c - 1, 5, 0.85, [&] { piece(cr, c, false); });
    }
    inTile(cr, 6, 2, 1, [&] { rainbow(cr); });
    inTile(cr, 7, 2, 1, [&] { greyPiece(cr, false); });
    inTile(cr, 8, 2, 1, [&] { greyPiece(cr, true); });
    inTile(cr, 0, 3, 1, [&] { lock(cr); });
    inTile(cr, 0, 4, 1, [&] { ice(cr, true); });
    // Row 5 continues after its six colours with the stone as code 7 and the thin ice as code 8,
    // drawn at the same reduced size.
    inTile(cr, 6, 5, 0.85, [&] { stone(cr); });
    inTile(cr, 7, 5, 0.85, [&] { ice(cr, false); });
    // Only the drawing context goes here; the surface holds the pixels and has to live until save
    // has written them.
    cairo_destroy(cr);
    const bool ok = save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// Paints a 720 x 1280 vertical gradient, then large faint bubbles and small brighter dots over it.
bool drawBack(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1280);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.12, 0.38);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.12, 0.32, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.42, 0.42);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Soft bubbles, placed by a fixed sequence so every build draws the same picture.
    unsigned seed = 12345;
    auto next = [&] {
        // The multiplication wraps modulo 2 to the power 32, which is well defined for unsigned
        // values. With signed arithmetic the overflow would be undefined.
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so they are shifted
        // out. The result runs from 0 to 0.9999 and never reaches 1.
        return (seed >> 8) % 10000 / 10000.0;
    };
    for (int i = 0; i < 60; ++i) {
        // Declarations in one statement are evaluated from left to right, so x, y and r take their
        // numbers in a fixed order. The radius comes out between 6 and 44.
        const double x = next() * 720, y = next() * 1280, r = 6 + next() * 38;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.03 + next() * 0.07);
        cairo_fill(cr);
    }
    for (int i = 0; i < 120; ++i) {
        cairo_arc(cr, next() * 720, next() * 1280, 1 + next() * 1.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.3 + next() * 0.4);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool ok = save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// Draws the two cell shades of the checkerboard side by side, the lighter at x 0 and the darker at
// x 80. Both have an opacity of 0.82, so the screen background shows through a little.
bool drawBlock(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 80);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, i * 80, 0, 80, 80);
        if (i == 0) cairo_set_source_rgba(cr, 0.78, 0.82, 0.95, 0.82);
        else cairo_set_source_rgba(cr, 0.66, 0.70, 0.88, 0.82);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool ok = save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

bool drawEdge(const std::string& path) {
    // Tiles at x = 0, 82, 164, 246, 327, drawn on holes next to playable
    // cells; the strips lie on the hole's sides that face the board.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 407, 80);
    cairo_t* cr = cairo_create(s);
    // Thickness of an edge strip in pixels; the rounded corner piece takes twice this as its
    // radius.
    const double w = 9;
    // Draws one outlined bar. Its 1.5 wide outline is centred on the rectangle's border and so
    // spills 0.75 beyond it, which the small gaps between the tiles absorb.
    auto strip = [&](double x, double y, double sw, double sh) {
        cairo_rectangle(cr, x, y, sw, sh);
        cairo_set_source_rgb(cr, 0.98, 0.93, 0.78);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.45, 0.3, 0.2);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    // These four helpers place a strip along one side of the 80 x 80 tile whose left edge is x0.
    // The right strip of the tile at 0, for example, starts at 0 + 80 - 9 = 71.
    auto top = [&](double x0) { strip(x0, 0, 80, w); };
    auto left = [&](double x0) { strip(x0, 0, w, 80); };
    auto bottom = [&](double x0) { strip(x0, 80 - w, 80, w); };
    auto right = [&](double x0) { strip(x0 + 80 - w, 0, w, 80); };
    // The tiles go from most to fewest sides: four at 0, three at 82 (the right side open), two
    // meeting sides at 164 and one at 246. A single corner follows at 327.
    top(0);
    left(0);
    bottom(0);
    right(0);
    top(82);
    left(82);
    bottom(82);
    top(164);
    left(164);
    left(246);
    // The corner tile is a quarter disc of radius 18 in its upper left corner. The arc runs from 0
    // to 90 degrees, which is from right to down on the screen.
    cairo_move_to(cr, 327, 0);
    cairo_arc(cr, 327, 0, 2 * w, 0, kPi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.98, 0.93, 0.78);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.3, 0.2);
    // The line width is still the 1.5 set by the last strip, so the corner's outline matches the
    // bars.
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// Adds a closed five-pointed star to the path and paints nothing, so the caller chooses fill and
// outline. The first corner is the top tip, and outer and inner radii alternate from there.
void starShape(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -kPi / 2 + kPi * i / 5;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The user-interface sprite frames of "frags.plist": the daily-task pictures
// task0..task8 (kinds 0-5: a piece of that colour; 6: boss; 7: a won level;
// 8: stars), 100 x 100 each on one sheet.
bool drawFrags(const std::string& dir) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 300);
    cairo_t* cr = cairo_create(s);
    for (int k = 0; k < 9; ++k) {
        cairo_save(cr);
        // Pictures fill a 3 x 3 grid from left to right and top to bottom. The extra 10 centres
        // art made for an 80 x 80 box in its 100 x 100 cell.
        cairo_translate(cr, (k % 3) * 100 + 10, (k / 3) * 100 + 10);
        if (k < 6) {
            // Kinds count from 0 but piece colours from 1, hence the + 1.
            piece(cr, k + 1, false);
        } else if (k == 6) {
            octopus(cr);
        } else if (k == 7) {  // a flag on a pole
            cairo_rectangle(cr, 22, 10, 6, 62);
            cairo_set_source_rgb(cr, 0.45, 0.3, 0.2);
            cairo_fill(cr);
            const double p[] = {28, 12, 66, 24, 28, 38};
            polygon(cr, p, 3);
            glossyFill(cr, {0.9, 0.2, 0.25});
            // glossyFill keeps the flag's outline, and cairo_restore would not remove it. Without
            // this call the flag would be painted again as part of the next picture's first fill.
            cairo_new_path(cr);
        } else {
            for (int i = 0; i < 3; ++i) {
                // The middle star sits 14 units higher than its neighbours; the centres are (18,
                // 48), (40, 34) and (62, 48).
                starShape(cr, 18 + i * 22, 48 - (i == 1 ? 14 : 0), 17, 7);
                glossyFill(cr, {1, 0.82, 0.15});
                cairo_set_source_rgb(cr, 0.55, 0.35, 0);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // A failed sheet clears ok, which later stops the rename, so no new plist is put in place for
    // a picture that could not be saved.
    bool ok = save(s, dir + "/frags.png");
    cairo_surface_destroy(s);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    // Writes one entry for each picture, using the same k % 3 and k / 3 layout as the drawing
    // loop; the two must change together. For k = 5 the frame is {{200,100},{100,100}}.
    for (int k = 0; k < 9; ++k) {
        // An entry takes roughly 250 characters, well within the buffer. snprintf would silently
        // cut a longer one, so check the size when adding keys.
        char entry[512];
        std::snprintf(
            entry, sizeof entry,
            "    <key>task%d.png</key>\n    <dict>\n      <key>frame</key><string>{{%d,%d},{100,100}}</string>\n"
            "      <key>offset</key><string>{0,0}</string>\n      <key>rotated</key><false/>\n"
            "      <key>sourceSize</key><string>{100,100}</string>\n    </dict>\n",
            k, (k % 3) * 100, (k / 3) * 100);
        plist += entry;
    }
    plist +=
        "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        "    <key>textureFileName</key><string>frags.png</string>\n    <key>size</key><string>{300,300}</string>\n"
        "  </dict>\n</dict>\n</plist>\n";
    // The text goes to a temporary name first and is renamed only when complete, so a failed write
    // does not leave a half-written plist under the real name.
    const std::string path = dir + "/frags.plist", temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(plist.data(), 1, plist.size(), f) != plist.size()) ok = false;
    // Buffered data may reach the disk only at fclose, so a full disk can show up here although
    // fwrite reported success.
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        // Also reached when the temporary file could not be opened; remove then just fails, and
        // its result is ignored.
        std::remove(temp.c_str());
    }
    return ok;
}

// Outlined bold text centred on (cx, cy).
void bannerText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb fill, Rgb line) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // The text is centred by its inked box, not by its advance width. The bearings give the offset
    // from the text origin to that box, so subtracting them puts the middle of the ink on (cx,
    // cy).
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    rgb(cr, line);
    cairo_set_line_width(cr, size / 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is stroked before the fill, and the fill then covers its inner half. About size
    // / 14 stays visible round the letters, for example 4 pixels at size 56, and the strokes do
    // not get thinner.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    const Rgb light = mix(fill, {1, 1, 1}, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// In-level banners and the combo digits (a strip of 32 x 40 cells from "0").
bool drawBanners(const std::string& dir) {
    bool ok = picture(dir + "/font/youxineiwz19.png", 320, 40, [&](cairo_t* cr) {
        // Digit d is centred in its own cell at 32 * d + 16, so 0 sits at 16 and 9 at 304 in the
        // 320 pixel strip.
        for (int d = 0; d < 10; ++d) {
            const char t[2] = {static_cast<char>('0' + d), 0};
            bannerText(cr, t, d * 32 + 16, 20, 34, {1, 0.75, 0.1}, {0.45, 0.15, 0});
        }
    });
    // One word banner: w and h are the picture's size in pixels and size is the font size.
    // bannerText does not shrink text to fit, so a longer word needs a wider picture.
    struct Banner {
        const char* file;
        const char* text;
        int w, h;
        double size;
        Rgb fill;
    };
    const Banner banners[] = {
        {"youxineiwz11.png", "COMBO", 260, 80, 54, {1, 0.55, 0.1}},
        {"youxineiwz14.png", "GOOD!", 360, 110, 80, {0.4, 0.9, 0.3}},
        {"youxineiwz15.png", "COOL!", 360, 110, 80, {0.3, 0.7, 1}},
        {"youxineiwz16.png", "PERFECT!", 520, 110, 80, {1, 0.4, 0.75}},
        {"youxineiwz18.png", "NO MORE MOVES", 620, 100, 60, {1, 0.85, 0.2}},
    };
    // picture stands to the left of the && with ok, so a banner is still drawn after an earlier
    // one failed, while ok remembers the failure. The other picture calls use the same order.
    for (const Banner& b : banners)
        ok = picture(dir + "/font/" + b.file, b.w, b.h,
                     [&](cairo_t* cr) {
                         bannerText(cr, b.text, b.w / 2.0, b.h / 2.0, b.size, b.fill, {0.2, 0.05, 0.15});
                     }) &&
             ok;
    // The target banner over the board at the start of a level.
    ok = picture(dir + "/bigPic/ui_top_z.png", 420, 130,
                 [&](cairo_t* cr) {
                     roundRect(cr, 10, 15, 400, 100, 30);
                     cairo_set_source_rgba(cr, 0.55, 0.12, 0.3, 0.92);
                     cairo_fill_preserve(cr);
                     cairo_set_source_rgb(cr, 1, 0.85, 0.4);
                     cairo_set_line_width(cr, 5);
                     cairo_stroke(cr);
                     bannerText(cr, "TARGET", 210, 65, 54, {1, 0.9, 0.4}, {0.35, 0.05, 0.1});
                 }) &&
         ok;
    // The stage band at the top of a level, drawn at 1.5 times its size.
    ok = picture(dir + "/bigPic/GameLevelStageBG.png", 480, 240,
                 [&](cairo_t* cr) {
                     for (int side = 0; side < 2; ++side) {  // curtains
                         cairo_save(cr);
                         // The right curtain is the left one mirrored: x becomes 480 - x. The
                         // gradient is set under the same transform, so its dark end lies at the
                         // outer edge on both sides.
                         if (side) {
                             cairo_translate(cr, 480, 0);
                             cairo_scale(cr, -1, 1);
                         }
                         cairo_move_to(cr, 0, 0);
                         cairo_line_to(cr, 110, 0);
                         // The inner edge curves from 110 wide at the top to 60 wide at the
                         // bottom, which leaves the middle of the stage open.
                         cairo_curve_to(cr, 70, 80, 40, 150, 60, 240);
                         cairo_line_to(cr, 0, 240);
                         cairo_close_path(cr);
                         cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 110, 0);
                         cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.05, 0.12);
                         cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.15, 0.25);
                         cairo_set_source(cr, g);
                         cairo_fill(cr);
                         cairo_pattern_destroy(g);
                         cairo_restore(cr);
                     }
                     // The valance is painted after the curtains so that it covers their tops.
                     cairo_rectangle(cr, 0, 0, 480, 26);  // valance
                     cairo_set_source_rgb(cr, 0.55, 0.08, 0.18);
                     cairo_fill(cr);
                     // Twelve half discs of radius 20, centred 40 apart from x 20 to x 460, touch
                     // each other and span the full 480 pixels. Angles 0 to pi give the lower
                     // half, since y grows downwards.
                     for (int i = 0; i < 12; ++i) {
                         cairo_arc(cr, 20 + i * 40, 26, 20, 0, kPi);
                         cairo_fill(cr);
                     }
                     cairo_rectangle(cr, 0, 226, 480, 14);  // stage floor
                     cairo_set_source_rgb(cr, 0.55, 0.35, 0.18);
                     cairo_fill(cr);
                 }) &&
         ok;
    return ok;
}

// The ultimate skill's background (a JPEG, through SDL_image) and its rings.
bool drawUltimate(const std::string& dir) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* cr = cairo_create(s);
    // The glow and the rays share the centre (360, 600). The outer radius of 900 lies beyond the
    // farthest corner, about 769 away, so the darkest stop is not quite reached within the
    // picture.
    cairo_pattern_t* g = cairo_pattern_create_radial(360, 600, 50, 360, 600, 900);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.7, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 0.85, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.02, 0.1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 24; ++i) {  // rays
        const double a = 2 * kPi * i / 24;
        cairo_move_to(cr, 360, 600);
        // A length of 1500 carries the rays past the picture's edges, so their outer ends are not
        // seen. Each is 0.1 radians wide out of a spacing of about 0.26.
        cairo_line_to(cr, 360 + 1500 * std::cos(a - 0.05), 600 + 1500 * std::sin(a - 0.05));
        cairo_line_to(cr, 360 + 1500 * std::cos(a + 0.05), 600 + 1500 * std::sin(a + 0.05));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.12);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; the flush makes the pixel memory current before it is
    // read directly below.
    cairo_surface_flush(s);
    // Cairo's ARGB32 is a native-endian 32-bit word per pixel, as SDL's ARGB8888.
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(s), 720, 1280, 32,
                                                          cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_ARGB8888);
    const std::string jpg = dir + "/bigPic/dazhao.jpg";
    // IMG_SaveJPG returns 0 on success; 90 is the JPEG quality. The && keeps it from being called
    // when the SDL surface could not be created.
    bool ok = sdl && IMG_SaveJPG(sdl, jpg.c_str(), 90) == 0;
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s: %s\n", jpg.c_str(), SDL_GetError());
    // The SDL surface only borrows cairo's pixels and does not free them, so it is released first
    // and the cairo surface, which owns them, afterwards.
    if (sdl) SDL_FreeSurface(sdl);
    cairo_surface_destroy(s);
    // mkdir's result is ignored because the directory may already exist from an earlier run. It
    // has to come before the three pictures that go into it.
    mkdir((dir + "/bigPic/dazhao").c_str(), 0755);
    ok = picture(dir + "/bigPic/dazhao/xbj.png", 300, 300,
                 [&](cairo_t* c) {
                     cairo_pattern_t* p = cairo_pattern_create_radial(150, 150, 10, 150, 150, 150);
                     cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.9);
                     cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.5, 0.1, 0.45);
                     cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0, 0);
                     cairo_set_source(c, p);
                     cairo_paint(c);
                     cairo_pattern_destroy(p);
                 }) &&
         ok;
    for (int k = 1; k <= 2; ++k) {
        const int size = k == 1 ? 420 : 320;
        ok = picture(dir + "/bigPic/dazhao/huan" + std::to_string(k) + ".png", size, size,
                     [&](cairo_t* c) {
                         // The 12 pixel inset leaves room for half the pen width, at most 5, so
                         // the ring is not clipped at the picture's edge.
                         const double r = size / 2.0 - 12;
                         const int dashes = k == 1 ? 16 : 10;
                         for (int i = 0; i < dashes; ++i) {  // a broken ring, so its turning shows
                             // Each dash covers half of its step: with 16 dashes the step is 22.5
                             // degrees, and the arc spans 11.25 of them before the gap. The round
                             // caps lengthen the dashes slightly.
                             const double a = 2 * kPi * i / dashes;
                             // Without a new subpath, cairo_arc would join each dash to the end of
                             // the previous one with a straight line and close the gaps.
                             cairo_new_sub_path(c);
                             cairo_arc(c, size / 2.0, size / 2.0, r, a, a + kPi / dashes);
                         }
                         cairo_set_source_rgba(c, 1, k == 1 ? 0.85 : 0.6, 0.3, 0.85);
                         cairo_set_line_width(c, k == 1 ? 10 : 7);
                         cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
                         cairo_stroke(c);
                     }) &&
             ok;
    }
    return ok;
}

// --- user-interface pictures (img/, jiangli/, uiLayer/) ----------------------

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    // Draws an arrow from (x0, y0) to its tip at (x1, y1) in the current source colour; w is the
    // length of the head's slanted sides. The angle a lets one set of formulas serve every
    // direction.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x0, y0);
    // The shaft stops 0.8 * w short of the tip so that its round end stays under the head and the
    // tip stays sharp. For the arrow from (22, 38) to (74, 38) with w 16, it ends at 74 - 12.8 =
    // 61.2.
    cairo_line_to(cr, x1 - 0.8 * w * std::cos(a), y1 - 0.8 * w * std::sin(a));
    cairo_set_line_width(cr, w * 0.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - w * std::cos(a - 0.5), y1 - w * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - w * std::cos(a + 0.5), y1 - w * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Draws a shaded disc with a rim of the same colour darkened by 55 percent. The dark rim colour is
// still the source afterwards, so callers set their own colour before drawing on top.
void disc(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    glossyFill(cr, c);
    rgb(cr, mix(c, {0, 0, 0}, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The icon of booster b (0 hammer, 1 reshuffle, 2 magic wand, 3 free swap,
// 4 extra moves) in a 96 x 96 box.
void boosterIcon(cairo_t* cr, int b) {
    disc(cr, 48, 48, 44, {0.35, 0.75, 0.95});
    // White is the default ink for the symbols; the arrows and the wand's stick rely on it, as
    // neither arrow nor those strokes choose a colour.
    cairo_set_source_rgb(cr, 1, 1, 1);
    switch (b) {
        case 0:  // hammer
            cairo_save(cr);
            cairo_translate(cr, 48, 48);
            // The hammer is drawn upright about the origin and turned by -0.7 radians, about 40
            // degrees anticlockwise on the screen. The handle comes first so that the head covers
            // its top.
            cairo_rotate(cr, -0.7);
            cairo_rectangle(cr, -5, -8, 10, 38);
            cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
            cairo_fill(cr);
            roundRect(cr, -22, -26, 44, 20, 4);
            cairo_set_source_rgb(cr, 0.8, 0.82, 0.86);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case 1:  // two arrows chasing each other
            // Lower and upper arcs each stop 0.3 radians short of the horizontal. They are stroked
            // separately, since two arcs in one path would be joined by a straight line.
            cairo_arc(cr, 48, 48, 24, 0.3, kPi - 0.3);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            cairo_arc(cr, 48, 48, 24, kPi + 0.3, 2 * kPi - 0.3);
            cairo_stroke(cr);
            arrow(cr, 30, 28, 26, 40, 14);
            arrow(cr, 66, 68, 70, 56, 14);
            break;
        case 2:  // wand with a star
            cairo_move_to(cr, 26, 72);
            cairo_line_to(cr, 58, 40);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            starShape(cr, 62, 34, 18, 8);
            cairo_set_source_rgb(cr, 1, 0.9, 0.3);
            cairo_fill(cr);
            break;
        case 3:  // swap arrows
            arrow(cr, 22, 38, 74, 38, 16);
            arrow(cr, 74, 60, 22, 60, 16);
            break;
        // Any index other than 0 to 3 ends here, not just 4.
        default: bannerText(cr, "+5", 48, 50, 40, {1, 1, 1}, {0.1, 0.3, 0.5});
    }
}

// Draws a tick about 2 * s wide round (cx, cy) by stroking the same path twice: a wide dark line,
// then a narrower bright one that leaves the dark as an outline.
void tick(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.7);
    cairo_line_to(cr, cx + s, cy - s * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.1, 0.45, 0.1);
    cairo_set_line_width(cr, s * 0.55);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.95, 0.35);
    cairo_set_line_width(cr, s * 0.3);
    cairo_stroke(cr);
}

// Draws a bar inset by one pixel and lit from above. The radius is half the inset height, so a bar
// wider than it is tall gets round ends: for h = 18 the body is 16 high and the radius 8.
void bar(cairo_t* cr, double w, double h, Rgb c) {
    roundRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb light = mix(c, {1, 1, 1}, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Draws a dark panel of opacity a with a border in colour c. The inset of 3 is just more than half
// the 5 wide pen, so the border stays 0.5 inside the picture.
void frame(cairo_t* cr, double w, double h, double r, Rgb c, double a) {
    roundRect(cr, 3, 3, w - 6, h - 6, r);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, a);
    cairo_fill_preserve(cr);
    rgb(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// Draws a cartoon face in a space 120 wide. The horns go first so that the head covers their
// bases.
void face(cairo_t* cr, Rgb body, bool horns) {
    if (horns) {
        // Two triangles share the array, the second being the first mirrored about x 60 (22 and
        // 98, for example). The offset p + 6 skips the first triangle's three x, y pairs.
        const double p[] = {30, 40, 22, 8, 48, 30, 90, 40, 98, 8, 72, 30};
        polygon(cr, p, 3);
        polygon(cr, p + 6, 3);
        cairo_set_source_rgb(cr, 0.9, 0.85, 0.7);
        cairo_fill(cr);
    }
    disc(cr, 60, 64, 46, body);
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, 60 + s * 17, 56, 10, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The pupils are offset by 15 where the eyes are offset by 17, so they turn slightly
        // towards the nose.
        cairo_arc(cr, 60 + s * 15, 58, 5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    }
    cairo_arc(cr, 60, 80, 14, 0.2, kPi - 0.2);
    cairo_set_source_rgb(cr, 0.2, 0, 0);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

bool drawInterface(const std::string& dir) {
    // mkdir creates one level at a time, so uiLayer has to be made before uiLayer/shangdian.
    mkdir((dir + "/img").c_str(), 0755);
    mkdir((dir + "/jiangli").c_str(), 0755);
    mkdir((dir + "/uiLayer").c_str(), 0755);
    mkdir((dir + "/uiLayer/shangdian").c_str(), 0755);
    const std::string img = dir + "/img/";
    bool ok = true;
    // The order must follow the cases of boosterIcon, because the position in this array is the
    // index passed to it.
    const char* boosters[5] = {"chuizi", "qicaixuan", "random_color_item", "jiaohuan", "5moves"};
    for (int b = 0; b < 5; ++b)
        ok = picture(img + boosters[b] + ".png", 96, 96, [&](cairo_t* cr) { boosterIcon(cr, b); }) && ok;
    ok = picture(img + "zuan.png", 64, 64,
                 [&](cairo_t* cr) {
                     const double p[] = {32, 58, 6, 24, 18, 8, 46, 8, 58, 24};
                     polygon(cr, p, 5);
                     glossyFill(cr, {0.3, 0.85, 1});
                     cairo_set_source_rgb(cr, 0.05, 0.35, 0.55);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }) &&
         ok;
    // The three star files receive the same drawing; only their names differ.
    for (int k = 1; k <= 3; ++k)
        ok = picture(img + "star" + std::to_string(k) + ".png", 64, 64,
                     [&](cairo_t* cr) {
                         starShape(cr, 32, 34, 30, 13);
                         glossyFill(cr, {1, 0.82, 0.15});
                         cairo_set_source_rgb(cr, 0.55, 0.35, 0);
                         cairo_set_line_width(cr, 3);
                         cairo_stroke(cr);
                     }) &&
             ok;
    ok = picture(img + "star_for_bar_01.png", 32, 32,
                 [&](cairo_t* cr) {
                     starShape(cr, 16, 17, 15, 6.5);
                     glossyFill(cr, {1, 0.85, 0.2});
                 }) &&
         ok;
    ok = picture(img + "duihao.png", 48, 48, [&](cairo_t* cr) { tick(cr, 24, 24, 16); }) && ok;
    ok = picture(img + "v_completed.png", 64, 64,
                 [&](cairo_t* cr) {
                     disc(cr, 32, 32, 28, {1, 1, 1});
                     tick(cr, 32, 32, 18);
                 }) &&
         ok;
    ok = picture(img + "guangquan.png", 120, 120,
                 [&](cairo_t* cr) {
                     cairo_arc(cr, 60, 60, 50, 0, 2 * kPi);
                     cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.9);
                     cairo_set_line_width(cr, 8);
                     cairo_stroke(cr);
                 }) &&
         ok;
    ok = picture(img + "bo.png", 120, 40,
                 [&](cairo_t* cr) {
                     // The streak is clear at its pointed left end and brightest at the wide right
                     // end.
                     cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 120, 0);
                     cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
                     cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.6, 0.9);
                     cairo_set_source(cr, g);
                     cairo_move_to(cr, 0, 20);
                     cairo_curve_to(cr, 40, 6, 80, 4, 120, 8);
                     cairo_line_to(cr, 120, 32);
                     cairo_curve_to(cr, 80, 36, 40, 34, 0, 20);
                     cairo_fill(cr);
                     cairo_pattern_destroy(g);
                 }) &&
         ok;
    ok = picture(img + "dahuilang.png", 120, 130, [&](cairo_t* cr) { face(cr, {0.55, 0.55, 0.62}, true); }) && ok;
    ok = picture(img + "slm.png", 120, 130, [&](cairo_t* cr) { face(cr, {0.45, 0.8, 0.35}, false); }) && ok;
    ok = picture(img + "player_icon.png", 70, 84,
                 [&](cairo_t* cr) {
                     cairo_move_to(cr, 35, 82);
                     cairo_curve_to(cr, 5, 50, 0, 34, 0, 34);
                     // cairo_arc raises the end angle by full turns until it is past the start, so
                     // pi to 0 becomes pi to 2 * pi: the upper half of the pin's head. The curves
                     // on either side bring both ends down to the point at (35, 82).
                     cairo_arc(cr, 35, 34, 33, kPi, 0);
                     cairo_curve_to(cr, 70, 34, 65, 50, 35, 82);
                     glossyFill(cr, {0.95, 0.3, 0.35});
                     // Drops the pin outline kept by glossyFill; otherwise disc would fill and
                     // stroke it again together with the inner circle.
                     cairo_new_path(cr);
                     disc(cr, 35, 34, 20, {1, 0.9, 0.75});
                 }) &&
         ok;
    ok = picture(img + "rect.png", 80, 80,
                 [&](cairo_t* cr) {
                     roundRect(cr, 3, 3, 74, 74, 10);
                     cairo_set_source_rgba(cr, 1, 1, 0.6, 0.95);
                     cairo_set_line_width(cr, 5);
                     cairo_stroke(cr);
                 }) &&
         ok;
    ok = picture(img + "toolchoose.png", 104, 104,
                 [&](cairo_t* cr) {
                     cairo_arc(cr, 52, 52, 48, 0, 2 * kPi);
                     cairo_set_source_rgba(cr, 1, 0.85, 0.2, 0.95);
                     cairo_set_line_width(cr, 6);
                     cairo_stroke(cr);
                 }) &&
         ok;
    ok = picture(img + "GameLevelStarFillArea.png", 360, 90,
                 [&](cairo_t* cr) {
                     frame(cr, 360, 90, 20, {1, 0.85, 0.4}, 0.75);
                 }) &&
         ok;
    // Orange, yellow and green for bars 1 to 3; the file numbers start at 1, hence k - 1 below.
    const Rgb barColours[3] = {{0.95, 0.5, 0.2}, {0.95, 0.8, 0.2}, {0.5, 0.9, 0.3}};
    for (int k = 1; k <= 3; ++k)
        ok = picture(img + "jindutiao_" + std::to_string(k) + ".png", 86, 18,
                     [&](cairo_t* cr) { bar(cr, 86, 18, barColours[k - 1]); }) &&
             ok;
    ok = picture(img + "jindutiao.png", 300, 24, [&](cairo_t* cr) { bar(cr, 300, 24, {0.4, 0.8, 1}); }) && ok;
    ok = picture(img + "Witchbar2.png", 420, 44,
                 [&](cairo_t* cr) {
                     frame(cr, 420, 44, 18, {0.9, 0.8, 0.6}, 0.8);
                 }) &&
         ok;
    ok = picture(img + "witch_bar1.png", 404, 28, [&](cairo_t* cr) { bar(cr, 404, 28, {0.9, 0.2, 0.25}); }) && ok;
    ok = picture(img + "dazhaojindu.png", 60, 160,
                 [&](cairo_t* cr) {
                     roundRect(cr, 4, 4, 52, 152, 20);
                     // The gradient starts at the bottom edge, y 160, so the meter is deep orange
                     // below and yellow at the top.
                     cairo_pattern_t* g = cairo_pattern_create_linear(0, 160, 0, 0);
                     cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.35, 0.05);
                     cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.9, 0.3);
                     cairo_set_source(cr, g);
                     cairo_fill(cr);
                     cairo_pattern_destroy(g);
                 }) &&
         ok;
    ok = picture(img + "jiemian_gift001.png", 90, 100, [&](cairo_t* cr) { bar(cr, 90, 100, {0.95, 0.75, 0.2}); }) && ok;
    ok = picture(img + "jiemian_gift002.png", 100, 100,
                 [&](cairo_t* cr) {
                     roundRect(cr, 10, 38, 80, 56, 8);
                     glossyFill(cr, {0.85, 0.25, 0.3});
                     // Clears the box body's outline before the lid is added, as it would
                     // otherwise be filled a second time in the lid's colour. The ribbon is
                     // painted last, over both.
                     cairo_new_path(cr);
                     roundRect(cr, 6, 24, 88, 20, 6);
                     glossyFill(cr, {0.95, 0.35, 0.4});
                     cairo_new_path(cr);
                     cairo_rectangle(cr, 44, 24, 12, 70);
                     cairo_set_source_rgb(cr, 1, 0.85, 0.3);
                     cairo_fill(cr);
                 }) &&
         ok;
    for (int c = 1; c <= 6; ++c)
        ok = picture(img + "caibo-" + std::to_string(c) + ".png", 200, 30,
                     [&](cairo_t* cr) {
                         // The beam fades to nothing at its top and bottom edges and is pure white
                         // along the middle, so the piece colour shows only as a tint between
                         // them.
                         cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 30);
                         const Rgb k = kColours[c];
                         cairo_pattern_add_color_stop_rgba(g, 0, k.r, k.g, k.b, 0);
                         cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 1);
                         cairo_pattern_add_color_stop_rgba(g, 1, k.r, k.g, k.b, 0);
                         cairo_set_source(cr, g);
                         cairo_rectangle(cr, 0, 0, 200, 30);
                         cairo_fill(cr);
                         cairo_pattern_destroy(g);
                     }) &&
             ok;
    // Digit atlas of the octopus's hit points: 18 x 24 cells from "0".
    ok = picture(dir + "/uiLayer/shangdian/djsd_payabishuzi.png", 180, 24,
                 [&](cairo_t* cr) {
                     // Digit d is centred at 18 * d + 9, so the last one sits at 171 in the 180
                     // pixel strip.
                     for (int d = 0; d < 10; ++d) {
                         const char t[2] = {static_cast<char>('0' + d), 0};
                         bannerText(cr, t, d * 18 + 9, 12, 20, {1, 1, 1}, {0.3, 0, 0.2});
                     }
                 }) &&
         ok;
    return ok;
}

}  // namespace

// TeachArt.cpp
bool drawTeachPictures(const std::string& dir);

// The world maps and the title page (WorldArt.cpp).
namespace worldart {
// These are declared by hand rather than through a header, so a change to their signatures has to
// be made here as well.
bool drawWorldMaps(const std::string& dir);
bool drawTitleArt(const std::string& dir);
}  // namespace worldart

int main(int argc, char** argv) {
    // A request for help prints to standard output and counts as success, whereas a wrong number
    // of arguments prints to standard error and exits with 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: artgen OUTDIR\nartgen: draws the board atlases, backgrounds and page art of the default pack into "
            "OUTDIR.\n");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    // Only the last part of OUTDIR is created, so its parent must exist. The result is not
    // checked, because an existing directory is normal on a second run; a directory that is really
    // missing shows up when its files cannot be written.
    mkdir(out.c_str(), 0755);
    mkdir((out + "/bigPic").c_str(), 0755);
    bool ok = drawAtlas(out + "/bigPic/box.png");
    // Each step is called before ok is consulted, so one failure does not keep the rest from being
    // drawn.
    ok = drawBack(out + "/bigPic/back.png") && ok;
    ok = drawBlock(out + "/bigPic/block.png") && ok;
    ok = drawEdge(out + "/bigPic/edge.png") && ok;
    ok = drawFrags(out) && ok;
    // Must come before drawBanners, which writes into font but does not create it.
    mkdir((out + "/font").c_str(), 0755);
    ok = drawBanners(out) && ok;
    ok = drawUltimate(out) && ok;
    ok = drawTeachPictures(out) && ok;
    ok = drawInterface(out) && ok;
    ok = drawRewardArt(out) && ok;  // after the booster pictures it shows
    ok = worldart::drawWorldMaps(out) && ok;
    ok = worldart::drawTitleArt(out) && ok;
    // Exits with 1 if any step failed, even though the other pictures may have been written.
    return ok ? 0 : 1;
}
