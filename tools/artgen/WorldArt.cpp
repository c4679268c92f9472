// The world map's six tile maps and the title page's pictures.
//
// Each map "Background/background<m>.tmx" is a 720 x 1360 picture cut into
// 9 x 17 tiles of 80, with a theme of its own (meadow, desert, lake shore,
// forest, snow, volcano). A winding path carries 20 level buttons per map
// (object group "object", objects with a "level" property, 120 in all, in
// playing order from the bottom up) and runs on from one map into the next;
// decorations ("texiao" objects) stand beside it, away from the buttons.
// Objects are written the Tiled way: pixels from the top left, y down.
//
// A second tile layer, "edge", mirrors the last column beyond the right
// edge: the game shifts every map 8 units left, and the mirror fills the
// strip that would otherwise stay empty. Maps 1-3 store their cells as CSV,
// maps 4-6 as zlib-compressed base64, both of which the reader takes.
#include <cairo.h>
#include <zlib.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CairoKit.h"

using namespace art;

namespace worldart {

namespace {

// The map is 9 x 80 by 17 x 80 points. writeMapFile also spells these sizes out as text (720,
// 1360, 9, 17, 153 tiles), so a change here has to be made there too.
constexpr int kMapW = 720, kMapH = 1360, kLevelsPerMap = 20, kCols = 9, kRows = 17;


// A small repeatable generator: the same seed gives the same sequence, so scenery stays put from
// run to run. Each call moves the state on, so adding or removing one draw shifts everything
// placed after it.
struct Rand {
    unsigned seed;
    double next() {
        // Unsigned arithmetic wraps round on overflow, which is the modulus this kind of generator
        // relies on.
        seed = seed * 1103515245u + 12345u;
        // The low 8 bits are dropped because they repeat after a short period. The integer
        // remainder is taken before the division, so results run from 0 to 0.9999 in steps of
        // 0.0001 and never reach 1.
        return (seed >> 8) % 10000 / 10000.0;
    }
};

// The path of map m (0..5) at parameter t (0 at the map's foot, 1 at its
// top), in map points, y up. Map 1's path starts higher: the bottom of the
// screen belongs to buttons. x is 360 at both ends, so the path runs on from
// one map into the next.
void curve(int m, double t, double* x, double* y) {
    // From edge to edge, so that neighbouring maps meet at x 360 with the
    // same slope.
    const double y0 = m == 0 ? 250 : 0, y1 = kMapH;
    *y = y0 + t * (y1 - y0);
    *x = 360 + (m % 2 ? -220 : 220) * std::sin(t * 2 * kPi * 1.5);
}

// Level k (0..19) of map m: spread evenly along the path's length, so the
// buttons keep their distance where the path turns.
void pathPoint(int m, int k, double* x, double* y) {
    constexpr int kSteps = 4000;
    // One table of running lengths per map, filled on the first call for that map and reused
    // afterwards. Entry i is the length of the path from t = 0 to t = i / kSteps, measured as a
    // chain of short straight pieces.
    static std::vector<double> lengths[6];
    std::vector<double>& len = lengths[m];
    if (len.empty()) {
        len.resize(kSteps + 1, 0);
        double px, py;
        curve(m, 0, &px, &py);
        for (int i = 1; i <= kSteps; ++i) {
            double cx, cy;
            curve(m, double(i) / kSteps, &cx, &cy);
            len[i] = len[i - 1] + std::hypot(cx - px, cy - py);
            px = cx, py = cy;
        }
    }
    // Kept off the map's very edges: a button and its touch area stay on their own map.
    const double want = (0.03 + 0.94 * (k + 0.5) / kLevelsPerMap) * len[kSteps];
    // Finds the piece that holds the wanted length. That length runs from 0.0535 of the whole for
    // k = 0 to 0.9465 for k = 19, in steps of 0.047, so the search ends before the last entry and
    // len[i + 1] below stays inside the table.
    int i = 0;
    while (i < kSteps && len[i + 1] < want) ++i;
    // How far into the piece the wanted length lies: with len[i] = 100, len[i + 1] = 104 and want
    // = 101, f is 0.25. A piece of no length gives 0 instead of a division by zero.
    const double f = len[i + 1] > len[i] ? (want - len[i]) / (len[i + 1] - len[i]) : 0;
    curve(m, (i + f) / kSteps, x, y);
}

// Where the path is at height y (picture y down), for keeping clear of it.
double pathXAt(int m, double yUp) {
    // Inverts the straight-line y of curve() to get t, which works because y grows steadily and
    // each height has one x. The start heights and the sine must stay the same as in curve(), or
    // scenery would avoid a path that is drawn elsewhere.
    const double y0 = m == 0 ? 250 : 0, y1 = kMapH;
    const double t = (yUp - y0) / (y1 - y0);
    // Heights below the start of map 0 give a negative t (height 40 gives about -0.19) and the
    // sine simply carries on. The result lies between 140 and 580.
    return 360 + (m % 2 ? -220 : 220) * std::sin(t * 2 * kPi * 1.5);
}

// Here y is the picture's, growing downwards, and sizes are fractions of s. The trunk reaches from
// 0.1 s above y to 0.3 s below it, so (x, y) is a point on the trunk and not its foot.
void tree(cairo_t* cr, double x, double y, double s, Rgb leaf) {
    cairo_rectangle(cr, x - s * 0.08, y - s * 0.1, s * 0.16, s * 0.4);
    rgb(cr, {0.45, 0.3, 0.15});
    cairo_fill(cr);
    const double puffs[4][3] = {{0, -0.45, 0.36}, {-0.25, -0.25, 0.26}, {0.25, -0.27, 0.27}, {0, -0.7, 0.25}};
    // All puffs are first drawn dark and 2.5 wider, then all again in the leaf colour. Finishing
    // one puff at a time would leave dark arcs across the crown; this way only its outer rim
    // shows.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& p : puffs) {
            cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s + (pass ? 0 : 2.5), 0, 2 * kPi);
            rgb(cr, pass ? leaf : mix(leaf, {0, 0, 0}, 0.5));
            cairo_fill(cr);
        }
    cairo_arc(cr, x - s * 0.1, y - s * 0.55, s * 0.1, 0, 2 * kPi);
    rgb(cr, mix(leaf, {1, 1, 1}, 0.35), 0.8);
    cairo_fill(cr);
}

// Three tiers stacked from the bottom up, each narrower, darker and drawn over the tip of the one
// below.
void pine(cairo_t* cr, double x, double y, double s, Rgb leaf, bool snow) {
    cairo_rectangle(cr, x - s * 0.06, y - s * 0.1, s * 0.12, s * 0.2);
    rgb(cr, {0.4, 0.27, 0.15});
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        // Half-widths go 0.42, 0.32, 0.22 of s. Each tier is 0.42 s tall but only 0.25 s above the
        // last, so they overlap by 0.17 s and leave no gap.
        const double top = y - s * (0.45 + 0.25 * k), w = s * (0.42 - 0.1 * k);
        cairo_move_to(cr, x, top - s * 0.3);
        cairo_line_to(cr, x + w, top + s * 0.12);
        cairo_line_to(cr, x - w, top + s * 0.12);
        cairo_close_path(cr);
        rgb(cr, mix(leaf, {0, 0, 0}, 0.1 * k));
        cairo_fill_preserve(cr);
        rgb(cr, mix(leaf, {0, 0, 0}, 0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (snow) {
            // The cap reaches 0.2 s down a tier 0.42 s tall, where the tier is about 0.48 w to
            // each side. At 0.45 w the snow stays just within the slopes.
            cairo_move_to(cr, x, top - s * 0.3);
            cairo_line_to(cr, x + w * 0.45, top - s * 0.1);
            cairo_line_to(cr, x - w * 0.45, top - s * 0.1);
            cairo_close_path(cr);
            rgb(cr, {1, 1, 1});
            cairo_fill(cr);
        }
    }
}

void rock(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The half circle becomes a flattened dome while the path is being built. The scale is undone
    // before the stroke, because cairo would otherwise squash the line width as well; the path
    // itself survives cairo_restore.
    cairo_scale(cr, s, s * 0.7);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
    rgb(cr, c);
    cairo_fill_preserve(cr);
    rgb(cr, mix(c, {0, 0, 0}, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, x - s * 0.3, y - s * 0.35, s * 0.18, 0, 2 * kPi);
    rgb(cr, mix(c, {1, 1, 1}, 0.4), 0.7);
    cairo_fill(cr);
}

void flower(cairo_t* cr, double x, double y, double s, Rgb petal) {
    // Five petals 72 degrees apart, reaching 1.7 s from the middle. The yellow centre comes last
    // so that it covers the place where they meet.
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        cairo_arc(cr, x + s * std::cos(a), y + s * std::sin(a), s * 0.7, 0, 2 * kPi);
        rgb(cr, petal);
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, s * 0.55, 0, 2 * kPi);
    rgb(cr, {1, 0.85, 0.2});
    cairo_fill(cr);
}

void pond(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w, h);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    rgb(cr, {0.95, 0.88, 0.65});
    cairo_set_line_width(cr, 14);
    // The sandy rim is stroked before the water is filled. The stroke straddles the outline, so
    // the fill hides its inner half and 7 of the 14 units remain visible as shore.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, std::max(w, h));
    cairo_pattern_add_color_stop_rgb(g, 0, 0.2, 0.55, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.75, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so this one can be given up as soon
    // as the drawing is done, here and in the other gradients.
    cairo_pattern_destroy(g);
    // Three ripples, each starting a quarter of w further right and 0.2 h lower than the one
    // before.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, x - w * 0.4 + k * w * 0.25, y - h * 0.1 + k * h * 0.2);
        cairo_rel_curve_to(cr, w * 0.08, -6, w * 0.16, -6, w * 0.24, 0);
        rgb(cr, {1, 1, 1}, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void dune(cairo_t* cr, double x, double y, double w, Rgb sand) {
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w * 0.4, y - w * 0.45, x + w * 0.3, y - w * 0.5, x + w, y);
    cairo_close_path(cr);
    rgb(cr, mix(sand, {0.6, 0.4, 0.1}, 0.25));
    cairo_fill(cr);
}

// The generator comes in by reference, so a crack uses up ten numbers of the caller's sequence and
// affects where later scenery goes.
void lavaCrack(cairo_t* cr, Rand& r, double x, double y) {
    cairo_move_to(cr, x, y);
    // Each step goes 14 to 34 to the right and at most 15 up or down, so a crack runs on without
    // turning back and is 70 to 170 wide.
    for (int k = 0; k < 5; ++k) cairo_rel_line_to(cr, 14 + r.next() * 20, (r.next() - 0.5) * 30);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    rgb(cr, {0.3, 0.05, 0.02});
    cairo_set_line_width(cr, 9);
    // The same line is stroked twice: wide and dark for the burnt edge, then narrow and bright for
    // the glow inside it.
    cairo_stroke_preserve(cr);
    rgb(cr, {1, 0.55, 0.1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

struct Theme {
    Rgb ground, path, edge;
};

// Indexed by map number. The names in writeMapFile, the kinds in decorations() and the cases in
// drawMapPicture follow the same order, so a theme has to be moved in all of them together.
const Theme kThemes[6] = {
    {{0.45, 0.78, 0.35}, {0.93, 0.83, 0.6}, {0.6, 0.45, 0.25}},   // meadow
    {{0.93, 0.8, 0.5}, {0.98, 0.93, 0.78}, {0.7, 0.5, 0.25}},     // desert
    {{0.5, 0.8, 0.55}, {0.97, 0.9, 0.7}, {0.55, 0.45, 0.3}},      // lake shore
    {{0.25, 0.58, 0.3}, {0.78, 0.62, 0.42}, {0.35, 0.25, 0.12}},  // forest
    {{0.88, 0.94, 0.99}, {0.75, 0.85, 0.95}, {0.45, 0.6, 0.8}},   // snow
    {{0.55, 0.3, 0.25}, {0.35, 0.28, 0.28}, {0.15, 0.08, 0.06}},  // volcano
};

// Decorations beside the path: (x, y up, texiao value).
struct Deco {
    double x, y;
    int texiao;
};

std::vector<Deco> decorations(int m) {
    // Effects by theme: mushrooms and leaves, cacti, water and bubbles,
    // mushrooms and leaves, clouds and light, fire.
    static const int kinds[6][6] = {{6, 4, 20, 1, 5, 18},  {15, 16, 17, 18, 15, 1}, {8, 9, 11, 3, 2, 12},
                                    {4, 5, 6, 21, 20, 13}, {18, 1, 19, 18, 1, 7},   {14, 14, 10, 14, 13, 14}};
    std::vector<Deco> out;
    for (int d = 0; d < 6; ++d) {
        // Heights are 200 apart, from 150 to 1150. On map 0 the first one moves up to 270, because
        // that map's path only starts at 250.
        const double y = 150 + d * 200 + (m == 0 && d == 0 ? 120 : 0);
        // The side is chosen from the path's position at this height. On map 0 the first
        // decoration is at y 270, where the path is at about x 397, right of the middle, so it
        // goes to x 95 on the left.
        const double px = pathXAt(m, y);
        // The far side of the path from where it is at this height.
        const double x = px > 360 ? 95 + (d % 2) * 40 : 625 - (d % 2) * 40;
        out.push_back({x, y, kinds[m][d]});
    }
    return out;
}

// Paints from back to front: ground, texture, scenery, path, then the sockets for the buttons.
// Later layers cover earlier ones, so the order matters.
bool drawMapPicture(const std::string& path, int m) {
    const Theme& th = kThemes[m];
    return picture(path, kMapW, kMapH, [&](cairo_t* cr) {
        // Path and scenery positions are kept with y up, while cairo counts y downwards; this
        // turns one into the other.
        auto Y = [](double yUp) { return kMapH - yUp; };
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kMapH);
        const Rgb top = mix(th.ground, {1, 1, 1}, 0.12), bottom = mix(th.ground, {0, 0, 0}, 0.12);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        // Every map has its own seed, so changing the draws for one theme leaves the other maps as
        // they are.
        Rand r{977u * (m + 1)};
        // Texture: soft patches, then small marks of the theme.
        for (int i = 0; i < 60; ++i) {
            cairo_arc(cr, r.next() * kMapW, r.next() * kMapH, 25 + r.next() * 70, 0, 2 * kPi);
            rgb(cr, mix(th.ground, r.next() < 0.5 ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, 0.1), 0.45);
            cairo_fill(cr);
        }
        for (int i = 0; i < 220; ++i) {
            const double x = r.next() * kMapW, y = r.next() * kMapH;
            if (m == 4) {
                cairo_arc(cr, x, y, 1.5 + r.next() * 2, 0, 2 * kPi);
                rgb(cr, {1, 1, 1}, 0.9);
                cairo_fill(cr);
            } else if (m == 1) {
                cairo_move_to(cr, x, y);
                cairo_rel_curve_to(cr, 8, -4, 16, -4, 24, 0);
                rgb(cr, mix(th.ground, {0.6, 0.4, 0.1}, 0.3), 0.6);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            } else if (m == 5) {
                cairo_arc(cr, x, y, 2 + r.next() * 3, 0, 2 * kPi);
                rgb(cr, {0.25, 0.12, 0.1}, 0.6);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, x, y);
                cairo_rel_line_to(cr, -3, -9);
                cairo_move_to(cr, x, y);
                cairo_rel_line_to(cr, 3, -10);
                rgb(cr, mix(th.ground, {0, 0.2, 0}, 0.35), 0.7);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        // Scenery away from the path.
        for (int i = 0; i < 26; ++i) {
            const double yUp = 40 + r.next() * (kMapH - 80);
            const double px = pathXAt(m, yUp);
            double x = r.next() * kMapW;
            // Anything less than 120 from the path's middle is moved to 130 from it, on the side
            // it was already on. The distance is measured level, at the object's own height.
            if (std::abs(x - px) < 120) x = px + (x < px ? -130 : 130);
            // The move can push an object off the picture: with the path at 580, an x of 600
            // becomes 710 and is dropped. A map may therefore get fewer than 26 objects.
            if (x < 20 || x > kMapW - 20) continue;
            const double s = 50 + r.next() * 40;
            switch (m) {
                case 0:
                    (i % 3) ? tree(cr, x, Y(yUp), s, {0.3, 0.65, 0.25}) : flower(cr, x, Y(yUp), 7, {1, 0.5, 0.7});
                    break;
                case 1:
                    (i % 2) ? dune(cr, x, Y(yUp), s, th.ground) : rock(cr, x, Y(yUp), s * 0.35, {0.8, 0.6, 0.4});
                    break;
                // In every four objects the first is a pond, the second and fourth are flowers and
                // the third is a rock.
                case 2:
                    (i % 4 == 0) ? pond(cr, x, Y(yUp), s * 0.9, s * 0.5)
                                 : (i % 2 ? flower(cr, x, Y(yUp), 6, {0.6, 0.7, 1})
                                          : rock(cr, x, Y(yUp), s * 0.3, {0.7, 0.7, 0.7}));
                    break;
                case 3:
                    (i % 4) ? pine(cr, x, Y(yUp), s * 1.2, {0.15, 0.45, 0.2}, false)
                            : tree(cr, x, Y(yUp), s, {0.2, 0.5, 0.2});
                    break;
                case 4:
                    (i % 3) ? pine(cr, x, Y(yUp), s * 1.1, {0.2, 0.5, 0.4}, true)
                            : rock(cr, x, Y(yUp), s * 0.35, {0.8, 0.85, 0.95});
                    break;
                default:
                    (i % 2) ? lavaCrack(cr, r, x - 40, Y(yUp)) : rock(cr, x, Y(yUp), s * 0.4, {0.35, 0.25, 0.25});
                    break;
            }
        }
        // The path: an edge, the path itself, then a dashed middle line.
        auto trace = [&] {
            // t runs from -0.1 to 1.1, so that the rounded line ends fall outside the picture and
            // the path looks cut by its edge. The foot of map 0 is the exception: it ends at
            // height 139, in full view.
            for (int i = -20; i <= 220; ++i) {  // a little past both edges
                double x, y;
                curve(m, i / 200.0, &x, &y);
                if (i == -20) cairo_move_to(cr, x, Y(y));
                else cairo_line_to(cr, x, Y(y));
            }
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // cairo_stroke uses up the path, so it is traced afresh for each of the three lines. The
        // edge is 58 wide and the path 46, which leaves a border of 6 on each side.
        trace();
        rgb(cr, th.edge, 0.85);
        cairo_set_line_width(cr, 58);
        cairo_stroke(cr);
        trace();
        rgb(cr, th.path);
        cairo_set_line_width(cr, 46);
        cairo_stroke(cr);
        trace();
        const double dash[] = {14, 18};
        // Round caps add 2.5 to both ends of a dash, so the 14 on and 18 off look like 19 and 13.
        cairo_set_dash(cr, dash, 2, 0);
        rgb(cr, mix(th.path, {1, 1, 1}, 0.5), 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The dash pattern stays with the context until it is reset, and would break up any later
        // stroke.
        cairo_set_dash(cr, nullptr, 0, 0);
        // A shadowed socket under every button.
        for (int k = 0; k < kLevelsPerMap; ++k) {
            double x, y;
            // writeMapFile takes its button positions from the same function, which is what keeps
            // sockets and buttons together.
            pathPoint(m, k, &x, &y);
            cairo_save(cr);
            cairo_translate(cr, x, Y(y) + 8);
            cairo_scale(cr, 1, 0.5);
            cairo_arc(cr, 0, 0, 40, 0, 2 * kPi);
            cairo_restore(cr);
            rgb(cr, {0, 0, 0}, 0.25);
            cairo_fill(cr);
        }
    });
}

// Every three bytes become four characters of 6 bits each. Missing bytes at the end count as zero
// and their characters become "=": the single byte 0x4D gives "TQ==". Empty input gives an empty
// string.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

// Expects kRows x kCols cell numbers, row by row from the top, and returns the whole data element
// in either encoding.
std::string layerData(const std::vector<uint32_t>& gids, bool compressed) {
    if (!compressed) {
        std::string csv = "  <data encoding=\"csv\">\n";
        for (int r = 0; r < kRows; ++r) {
            csv += "   ";
            for (int c = 0; c < kCols; ++c) {
                csv += std::to_string(gids[r * kCols + c]);
                // A comma follows every cell, also across line ends, except the very last; one
                // more would announce a cell that is not there.
                if (r < kRows - 1 || c < kCols - 1) csv += ",";
            }
            csv += "\n";
        }
        return csv + "  </data>\n";
    }
    // The format wants each cell as four bytes, lowest first. Shifting them out by hand gives that
    // order on any machine: 0x80000009 becomes 09 00 00 80.
    std::vector<uint8_t> raw;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) raw.push_back(static_cast<uint8_t>(g >> (8 * k)));
    // compressBound gives the largest size the result can have. compress2 then puts the real size
    // into the same variable, and the buffer is cut to it so that no unused bytes are encoded.
    uLongf size = compressBound(raw.size());
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, raw.data(), raw.size(), 9);
    z.resize(size);
    return "  <data encoding=\"base64\" compression=\"zlib\">\n   " + base64(z) + "\n  </data>\n";
}

bool writeMapFile(const std::string& path, int m) {
    // The picture is named without a folder, so it is looked for beside the map file. The name
    // must match the one drawWorldMaps builds.
    const std::string pic = "background" + std::to_string(m + 1) + ".png";
    std::string tmx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tmx +=
        "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"9\" height=\"17\" "
        "tilewidth=\"80\" tileheight=\"80\">\n";
    static const char* const names[6] = {"meadow", "desert", "lake", "forest", "snow", "volcano"};
    tmx += std::string(" <properties><property name=\"theme\" value=\"") + names[m] + "\"/></properties>\n";
    tmx += " <tileset firstgid=\"1\" name=\"" + std::string(names[m]) +
           "\" tilewidth=\"80\" tileheight=\"80\" tilecount=\"153\" columns=\"9\">\n";
    tmx += "  <image source=\"" + pic + "\" width=\"720\" height=\"1360\"/>\n </tileset>\n";
    // Cell numbers start at 1 because 0 means an empty cell, so "ground" holds 1 to 153 in reading
    // order. "edge" stays empty but for its last column, where the top bit is the format's flag
    // for a left-right flip: the first row holds 9 with that bit set.
    std::vector<uint32_t> ground(kRows * kCols), edge(kRows * kCols, 0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) ground[r * kCols + c] = r * kCols + c + 1;
    // The last column again, mirrored, one column further right.
    for (int r = 0; r < kRows; ++r) edge[r * kCols + kCols - 1] = (r * kCols + kCols) | 0x80000000u;
    const bool zipped = m >= 3;
    tmx += " <layer id=\"1\" name=\"ground\" width=\"9\" height=\"17\">\n" + layerData(ground, zipped) + " </layer>\n";
    // The offset of one tile moves the layer's last column from x 640 to x 720, just outside the
    // map, without making the map itself wider.
    tmx += " <layer id=\"2\" name=\"edge\" width=\"9\" height=\"17\" offsetx=\"80\">\n" + layerData(edge, zipped) +
           " </layer>\n";
    tmx += " <objectgroup id=\"3\" name=\"object\">\n";
    int id = 1;
    // Takes the lower edge with y up and writes the upper edge with y down: yUp = 100 and h = 40
    // give 1360 - 100 - 40 = 1220. Positions are rounded to whole pixels, and ids count on through
    // buttons and decorations alike.
    auto object = [&](double x, double yUp, double w, double h, const std::string& key, int value) {
        char buf[400];
        std::snprintf(buf, sizeof buf,
                      "  <object id=\"%d\" x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\">\n"
                      "   <properties><property name=\"%s\" type=\"int\" value=\"%d\"/></properties>\n  </object>\n",
                      id++, x, kMapH - yUp - h, w, h, key.c_str(), value);
        tmx += buf;
    };
    // Level numbers run on across maps: k = 4 on map m = 2 is 2 x 20 + 4 + 1 = 45.
    for (int k = 0; k < kLevelsPerMap; ++k) {
        double x, y;
        pathPoint(m, k, &x, &y);
        // The button is drawn at (x + 8, y + 16) and answers (x - w, y, 2w, 2h).
        object(x - 8, y - 16, 40, 40, "level", m * kLevelsPerMap + k + 1);
    }
    for (const Deco& d : decorations(m)) object(d.x - 8, d.y - 16, 40, 40, "texiao", d.texiao);
    tmx += " </objectgroup>\n</map>\n";
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(tmx.data(), 1, tmx.size(), f) == tmx.size();
    // Written data may still sit in a buffer, so a full disk can show up only on closing; that
    // counts as a failure too. The file is closed even after a short write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return ok;
}

// Bubbly outlined letters, as the title and buttons use.
void bubbleText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb fill, Rgb outline) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres the ink of the letters, not their advance width or baseline. The bearings say where
    // the ink starts relative to the pen: with height 76, y bearing -75 and cy = 62, the baseline
    // goes to 62 - 38 + 75 = 99.
    const double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    // The shadow is the same text, a little lower and with a thicker stroke, so it shows below and
    // around the outline drawn over it.
    cairo_move_to(cr, x, y + size * 0.06);
    cairo_text_path(cr, text);
    rgb(cr, {0, 0, 0}, 0.35);
    cairo_set_line_width(cr, size * 0.22);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    rgb(cr, outline);
    cairo_set_line_width(cr, size * 0.16);
    // Half of this stroke lies inside the letters. Filling afterwards covers that half, leaving an
    // outline of 0.08 of the size and letters of full weight.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    const Rgb light = mix(fill, {1, 1, 1}, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void piece(cairo_t* cr, double x, double y, double s, Rgb c, int shape) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, (shape - 2) * 0.2);
    switch (shape % 3) {
        case 0: cairo_arc(cr, 0, 0, s, 0, 2 * kPi); break;
        case 1:
            cairo_move_to(cr, 0, -s);
            cairo_line_to(cr, s, 0);
            cairo_line_to(cr, 0, s);
            cairo_line_to(cr, -s, 0);
            cairo_close_path(cr);
            break;
        default:
            // Ten corners 36 degrees apart, alternately at full and 0.45 radius, starting from the
            // point that faces up.
            for (int i = 0; i < 10; ++i) {
                const double rr = i % 2 ? s * 0.45 : s, a = -kPi / 2 + kPi * i / 5;
                if (i == 0) cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
                else cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
            }
            cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(-s * 0.3, -s * 0.4, s * 0.1, 0, 0, s * 1.1);
    const Rgb light = mix(c, {1, 1, 1}, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.8, c.g * 0.8, c.b * 0.8);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    rgb(cr, mix(c, {0, 0, 0}, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool drawTitle(const std::string& img) {
    bool ok = picture(img + "title_bg.png", 720, 1280, [&](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 900);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.35, 0.65, 0.98);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.93, 1.0);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        // Sun and its rays behind the title.
        for (int k = 0; k < 16; ++k) {
            const double a = k * kPi / 8;
            cairo_move_to(cr, 360, 280);
            cairo_line_to(cr, 360 + 900 * std::cos(a - 0.09), 280 + 900 * std::sin(a - 0.09));
            cairo_line_to(cr, 360 + 900 * std::cos(a + 0.09), 280 + 900 * std::sin(a + 0.09));
            cairo_close_path(cr);
            rgb(cr, {1, 1, 0.85}, 0.18);
            cairo_fill(cr);
        }
        // Clouds, trees, flowers and pieces share this one sequence in that order, so changing the
        // number of clouds, say, moves everything that follows.
        Rand r{4242};
        for (int i = 0; i < 6; ++i) {  // clouds
            const double x = r.next() * 720, y = 520 + r.next() * 160;
            for (int p = 0; p < 4; ++p) {
                cairo_arc(cr, x + p * 28 - 40, y - (p % 2) * 16, 30 - (p % 2) * 4, 0, 2 * kPi);
                rgb(cr, {1, 1, 1}, 0.85);
                cairo_fill(cr);
            }
        }
        // Hills, far to near.
        const Rgb hills[3] = {{0.55, 0.8, 0.5}, {0.42, 0.72, 0.35}, {0.33, 0.62, 0.27}};
        // Each ridge lies 120 lower than the one behind it and has its own wave length and phase,
        // so the crests do not line up.
        for (int h = 0; h < 3; ++h) {
            const double base = 760 + h * 120;
            cairo_move_to(cr, 0, 1280);
            cairo_line_to(cr, 0, base);
            for (int x = 0; x <= 720; x += 20)
                cairo_line_to(cr, x, base - 50 * std::sin(x / 720.0 * kPi * (1.4 + h * 0.5) + h) - 20);
            cairo_line_to(cr, 720, 1280);
            cairo_close_path(cr);
            rgb(cr, hills[h]);
            cairo_fill(cr);
        }
        // A path winding to the horizon with its level stones.
        cairo_move_to(cr, 330, 1280);
        cairo_curve_to(cr, 120, 1080, 560, 1000, 380, 820);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        rgb(cr, {0.6, 0.45, 0.25});
        cairo_set_line_width(cr, 70);
        cairo_stroke_preserve(cr);
        rgb(cr, {0.95, 0.86, 0.62});
        cairo_set_line_width(cr, 56);
        cairo_stroke(cr);
        for (int i = 0; i < 24; ++i) {
            const double x = r.next() * 720, y = 900 + r.next() * 360;
            // Keeps trees at least 140 from the middle, where the path runs. A skipped tree still
            // uses up its two position numbers but none for its size.
            if (std::abs(x - 360) < 140) continue;
            tree(cr, x, y, 60 + r.next() * 40, {0.25, 0.6, 0.22});
        }
        for (int i = 0; i < 40; ++i)
            flower(cr, r.next() * 720, 940 + r.next() * 340, 5, i % 2 ? Rgb{1, 0.5, 0.7} : Rgb{1, 1, 1});
        // The pieces of the game tumbling out of the sky.
        const Rgb colours[6] = {{0.62, 0.33, 0.88}, {0.27, 0.74, 0.27}, {0.92, 0.2, 0.2},
                                {0.99, 0.8, 0.1},   {0.2, 0.48, 0.96},  {0.98, 0.47, 0.74}};
        // Twelve tries, fewer pieces where one falls behind the title. There are six colours and
        // three outlines, so a colour keeps its outline: 0 and 6 are both circles in the first
        // colour.
        for (int i = 0; i < 12; ++i) {
            const double x = 40 + r.next() * 640, y = 60 + r.next() * 560;
            if (y > 150 && y < 430 && x > 60 && x < 660) continue;  // the title's place
            piece(cr, x, y, 20 + r.next() * 14, colours[i % 6], i);
        }
    });
    // The picture is drawn before ok is looked at, so one failure does not stop the remaining
    // pictures, yet still makes the result false.
    ok = picture(img + "title_logo.png", 560, 220,
                 [&](cairo_t* cr) {
                     bubbleText(cr, "TILE", 280, 62, 104, {1, 0.75, 0.15}, {0.55, 0.2, 0.05});
                     bubbleText(cr, "QUEST", 280, 160, 104, {0.98, 0.4, 0.55}, {0.45, 0.05, 0.2});
                 }) &&
         ok;
    ok = picture(img + "title_play.png", 300, 110,
                 [&](cairo_t* cr) {
                     // Two half circles around x 55 and x 245; cairo_arc joins the end of one to
                     // the start of the next with a straight line, which makes the long sides. An
                     // inset of 2 and then one of 8 leave a dark rim 6 wide.
                     auto pill = [&](double inset) {
                         const double rr = 55 - inset;
                         cairo_new_path(cr);
                         cairo_arc(cr, 55, 55, rr, kPi / 2, 3 * kPi / 2);
                         cairo_arc(cr, 245, 55, rr, -kPi / 2, kPi / 2);
                         cairo_close_path(cr);
                     };
                     pill(2);
                     rgb(cr, {0.1, 0.35, 0.05});
                     cairo_fill(cr);
                     pill(8);
                     cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 110);
                     cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 0.95, 0.35);
                     cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.65, 0.1);
                     cairo_set_source(cr, g);
                     cairo_fill(cr);
                     cairo_pattern_destroy(g);
                     cairo_save(cr);
                     cairo_translate(cr, 150, 32);
                     // A flat ellipse, 240 by 32, across the upper half of the button as a gloss.
                     cairo_scale(cr, 120, 16);
                     cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                     cairo_restore(cr);
                     rgb(cr, {1, 1, 1}, 0.35);
                     cairo_fill(cr);
                 }) &&
         ok;
    return ok;
}

}  // namespace

bool drawWorldMaps(const std::string& dir) {
    // Makes one level only, so dir itself has to exist. The result is not looked at because the
    // folder is often there already; if it cannot be made, writing the map files into it fails and
    // makes the result false.
    mkdir((dir + "/Background").c_str(), 0755);
    bool ok = true;
    for (int m = 0; m < 6; ++m) {
        const std::string base = dir + "/Background/background" + std::to_string(m + 1);
        // With the call on the left of &&, both files of every map are attempted even after an
        // earlier failure.
        ok = drawMapPicture(base + ".png", m) && ok;
        ok = writeMapFile(base + ".tmx", m) && ok;
    }
    return ok;
}

bool drawTitleArt(const std::string& dir) {
    mkdir((dir + "/img").c_str(), 0755);
    // The closing slash is needed, as drawTitle puts the file names straight after this string.
    return drawTitle(dir + "/img/");
}

}  // namespace worldart
