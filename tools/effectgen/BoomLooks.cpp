// The "Boom" bundle: the looks of the special pieces. Animation k of the
// bundle is what the board shows for a special — colour − 1 for a line
// clearer of that colour, colour + 5 for a bomb, "MAX15" for the rainbow —
// and "jiantou13"/"jiantou14" are the horizontal and vertical arrows a line
// clearer carries on top. Each look keeps the shape and colour of its plain
// piece so a player still reads the colour, and adds what makes it special:
// a bright rim for line clearers (the arrow says which way it fires), a dark
// round shell with a fuse for bombs, a turning six-colour swirl with a white
// sparkle for the rainbow.
#include "BoomLooks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace effectgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCell = 96;  // one look per 96 × 96 cell of the page

// The plain pieces' colours 1..6 (purple, green, red, yellow, blue, pink),
// as the board's atlas draws them.
const Rgb kColours[7] = {{0, 0, 0},          {0.62, 0.33, 0.88}, {0.27, 0.74, 0.27}, {0.92, 0.20, 0.20},
                         {0.99, 0.80, 0.10}, {0.20, 0.48, 0.96}, {0.98, 0.47, 0.74}};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
void rgb(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The outline of a plain piece of colour c in an 80 × 80 box, as on the board.
void shapePath(cairo_t* cr, int c) {
    auto poly = [&](std::initializer_list<double> p) {
        auto it = p.begin();
        cairo_move_to(cr, it[0], it[1]);
        for (size_t i = 2; i < p.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
        cairo_close_path(cr);
    };
    switch (c) {
        case 1: poly({40, 7, 72, 40, 40, 73, 8, 40}); break;
        case 2: poly({40, 9, 73, 67, 7, 67}); break;
        case 3: cairo_arc(cr, 40, 40, 30, 0, 2 * kPi); break;
        case 4:
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 14.5 : 34, a = -kPi / 2 + kPi * i / 5;
                if (i == 0) cairo_move_to(cr, 40 + r * std::cos(a), 43 + r * std::sin(a));
                else cairo_line_to(cr, 40 + r * std::cos(a), 43 + r * std::sin(a));
            }
            cairo_close_path(cr);
            break;
        case 5: {
            const double x = 13, y = 13, w = 54, r = 9;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
            cairo_arc(cr, x + w - r, y + w - r, r, 0, kPi / 2);
            cairo_arc(cr, x + r, y + w - r, r, kPi / 2, kPi);
            cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
            cairo_close_path(cr);
            break;
        }
        case 6:
            for (int i = 0; i < 6; ++i) {
                const double a = 2 * kPi * i / 6;
                if (i == 0) cairo_move_to(cr, 40 + 32 * std::cos(a), 40 + 32 * std::sin(a));
                else cairo_line_to(cr, 40 + 32 * std::cos(a), 40 + 32 * std::sin(a));
            }
            cairo_close_path(cr);
            break;
    }
}

void glossy(cairo_t* cr, Rgb base, double cx, double cy, double r) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.35, r * 0.1, cx, cy, r);
    const Rgb light = mix(base, {1, 1, 1}, 0.6), dark = mix(base, {0, 0, 0}, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

// A line clearer: its plain piece inside a white-hot rim, with a band of
// light across it.
void lineLook(cairo_t* cr, int c) {
    const Rgb base = kColours[c];
    cairo_save(cr);
    cairo_translate(cr, 8, 8);  // the 80 × 80 piece box centred in the cell
    shapePath(cr, c);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    rgb(cr, mix(base, {0, 0, 0}, 0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    glossy(cr, mix(base, {1, 1, 1}, 0.1), 40, 40, 38);
    cairo_new_path(cr);
    shine(cr, 32, 28, 10, 5, 0.7);
    cairo_restore(cr);
}

// A bomb: a dark round shell rimmed in the colour, the colour's shape on its
// face, and a lit fuse.
void bombLook(cairo_t* cr, int c) {
    const Rgb base = kColours[c];
    const double cx = 46, cy = 52, r = 33;
    // fuse and spark
    cairo_move_to(cr, cx + 18, cy - 26);
    cairo_curve_to(cr, cx + 26, cy - 38, cx + 34, cy - 40, cx + 38, cy - 36);
    cairo_set_source_rgb(cr, 0.45, 0.3, 0.15);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8, len = i % 2 ? 6 : 11;
        cairo_move_to(cr, cx + 38, cy - 36);
        cairo_line_to(cr, cx + 38 + len * std::cos(a), cy - 36 + len * std::sin(a));
    }
    cairo_set_source_rgb(cr, 1, 0.85, 0.2);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // the cap the fuse comes out of
    cairo_rectangle(cr, cx + 10, cy - 34, 14, 10);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
    cairo_fill(cr);
    // shell
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    glossy(cr, mix(base, {0.05, 0.05, 0.1}, 0.55), cx, cy, r);
    rgb(cr, base);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // the colour's shape, small, on the face
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 2);
    cairo_scale(cr, 0.5, 0.5);
    cairo_translate(cr, -40, -40);
    shapePath(cr, c);
    cairo_restore(cr);
    glossy(cr, base, cx, cy, 20);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    shine(cr, cx - 13, cy - 15, 9, 5, 0.6);
}

// The rainbow: six colour wedges turning round a white sparkle, in a gold ring.
void rainbowLook(cairo_t* cr) {
    const double cx = 48, cy = 48, r = 38;
    for (int i = 0; i < 12; ++i) {
        const double a0 = -kPi / 2 + i * kPi / 6, a1 = a0 + kPi / 6;
        cairo_move_to(cr, cx, cy);
        // swirl: each wedge bends as it goes out
        cairo_curve_to(cr, cx + r * 0.5 * std::cos(a0 + 0.6), cy + r * 0.5 * std::sin(a0 + 0.6),
                       cx + r * std::cos(a0 + 0.2), cy + r * std::sin(a0 + 0.2), cx + r * std::cos(a0),
                       cy + r * std::sin(a0));
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_curve_to(cr, cx + r * std::cos(a1 + 0.2), cy + r * std::sin(a1 + 0.2), cx + r * 0.5 * std::cos(a1 + 0.6),
                       cy + r * 0.5 * std::sin(a1 + 0.6), cx, cy);
        cairo_close_path(cr);
        rgb(cr, kColours[i % 6 + 1]);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 0.85, 0.25);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r + 3, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.35, 0.2, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // an eight-point sparkle
    for (int i = 0; i < 16; ++i) {
        const double rr = i % 2 ? 6 : (i % 4 ? 14 : 22), a = -kPi / 2 + i * kPi / 8;
        if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.3, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A double-headed arrow across the cell, white with a dark edge.
void arrowLook(cairo_t* cr, bool vertical) {
    cairo_save(cr);
    if (vertical) {
        cairo_translate(cr, 48, 48);
        cairo_rotate(cr, kPi / 2);
        cairo_translate(cr, -48, -48);
    }
    const double y = 48, half = 7, head = 15, tip = 46;
    cairo_move_to(cr, 48 - tip, y);
    cairo_line_to(cr, 48 - tip + 22, y - head);
    cairo_line_to(cr, 48 - tip + 22, y - half);
    cairo_line_to(cr, 48 + tip - 22, y - half);
    cairo_line_to(cr, 48 + tip - 22, y - head);
    cairo_line_to(cr, 48 + tip, y);
    cairo_line_to(cr, 48 + tip - 22, y + head);
    cairo_line_to(cr, 48 + tip - 22, y + half);
    cairo_line_to(cr, 48 - tip + 22, y + half);
    cairo_line_to(cr, 48 - tip + 22, y + head);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.1, 0.2);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void glowLook(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(48, 48, 0, 48, 48, 48);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, kCell, kCell);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

std::string hex(Rgb c, double alpha) {
    char buf[16];
    auto b = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(alpha));
    return buf;
}

// Cell of each region on the page (column, row), 6 × 3 cells of 96.
struct Region {
    std::string name;
    int col, row;
};
std::vector<Region> regions() {
    std::vector<Region> r;
    for (int c = 1; c <= 6; ++c) r.push_back({"line" + std::to_string(c), c - 1, 0});
    for (int c = 1; c <= 6; ++c) r.push_back({"bomb" + std::to_string(c), c - 1, 1});
    r.push_back({"rainbow", 0, 2});
    r.push_back({"arrowH", 1, 2});
    r.push_back({"arrowV", 2, 2});
    r.push_back({"glow", 3, 2});
    return r;
}

}  // namespace

Bytes boomPage() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6 * kCell, 3 * kCell);
    cairo_t* cr = cairo_create(s);
    for (const Region& reg : regions()) {
        cairo_save(cr);
        cairo_translate(cr, reg.col * kCell, reg.row * kCell);
        cairo_rectangle(cr, 0, 0, kCell, kCell);
        cairo_clip(cr);
        if (reg.name.rfind("line", 0) == 0) lineLook(cr, reg.name[4] - '0');
        else if (reg.name.rfind("bomb", 0) == 0) bombLook(cr, reg.name[4] - '0');
        else if (reg.name == "rainbow") rainbowLook(cr);
        else if (reg.name == "arrowH") arrowLook(cr, false);
        else if (reg.name == "arrowV") arrowLook(cr, true);
        else glowLook(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    Bytes out;
    cairo_surface_flush(s);
    cairo_surface_write_to_png_stream(s, appendPng, &out);
    cairo_surface_destroy(s);
    return out;
}

std::string boomAtlas(const std::string& page) {
    std::string t = "# the special pieces' looks\npage " + page + "\n";
    for (const Region& reg : regions())
        t += "region " + reg.name + " " + std::to_string(reg.col * kCell) + " " + std::to_string(reg.row * kCell) +
             " " + std::to_string(kCell) + " " + std::to_string(kCell) + "\n";
    return t;
}

// One bone and one hidden slot per look; each animation shows its own slots.
// The looks are drawn at 96 points and shown by the board at scale 1.2, the
// plain piece's 80-point box inside filling a cell.
std::string boomSkeleton() {
    std::string bones = "{\"name\":\"root\"},{\"name\":\"glow\",\"parent\":\"root\"}";
    std::string slots =
        "{\"name\":\"glow\",\"bone\":\"glow\",\"region\":\"glow\",\"color\":\"ffffff00\",\"blend\":\"additive\"}";
    for (const Region& reg : regions()) {
        if (reg.name == "glow") continue;
        bones += ",{\"name\":\"" + reg.name + "\",\"parent\":\"root\",\"scaleX\":0.83,\"scaleY\":0.83}";
        slots += ",{\"name\":\"" + reg.name + "\",\"bone\":\"" + reg.name + "\",\"region\":\"" + reg.name +
                 "\",\"color\":\"ffffff00\"}";
    }
    auto anim = [](const std::string& name, double d, const std::string& boneKeys, const std::string& slotKeys) {
        char dur[16];
        std::snprintf(dur, sizeof dur, "%.3g", d);
        return "{\"name\":\"" + name + "\",\"duration\":" + dur + ",\"loop\":true,\"bones\":{" + boneKeys +
               "},\"slots\":{" + slotKeys + "}}";
    };
    auto glowKeys = [](Rgb c) {
        return "\"glow\":{\"color\":[[0,\"" + hex(c, 0.45) + "\"],[0.5,\"" + hex(c, 0.8) + "\"],[1,\"" + hex(c, 0.45) +
               "\"]]}";
    };
    auto pulse = [](const std::string& bone) {
        return "\"" + bone +
               "\":{\"scale\":[[0,1,1],[0.5,1.07,1.07],[1,1,1]]},\"glow\":{\"scale\":[[0,1,1],[0.5,1.15,1.15],[1,1,1]]"
               "}";
    };
    std::vector<std::string> anims;
    for (int c = 1; c <= 6; ++c) {
        const std::string look = "line" + std::to_string(c);
        anims.push_back(anim("color" + std::to_string(c), 1.0, pulse(look),
                             glowKeys(kColours[c]) + ",\"" + look + "\":{\"color\":[[0,\"ffffffff\"]]}"));
    }
    for (int c = 1; c <= 6; ++c) {
        const std::string look = "bomb" + std::to_string(c);
        // the bomb rocks a little, as if about to go off
        anims.push_back(anim("color" + std::to_string(c + 6), 1.0,
                             "\"" + look + "\":{\"rotate\":[[0,-6],[0.5,6],[1,-6]]}",
                             glowKeys(kColours[c]) + ",\"" + look + "\":{\"color\":[[0,\"ffffffff\"]]}"));
    }
    anims.push_back(
        anim("MAX15", 2.0,
             "\"rainbow\":{\"rotate\":[[0,0],[2,-360]]},\"glow\":{\"scale\":[[0,1.1,1.1],[1,1.3,1.3],[2,1.1,1.1]]}",
             "\"glow\":{\"color\":[[0,\"ffffffaa\"],[1,\"ffffffee\"],[2,\"ffffffaa\"]]},"
             "\"rainbow\":{\"color\":[[0,\"ffffffff\"]]}"));
    anims.push_back(anim("jiantou13", 0.8, "\"arrowH\":{\"scale\":[[0,1,1],[0.4,1.12,1],[0.8,1,1]]}",
                         "\"arrowH\":{\"color\":[[0,\"ffffffff\"]]}"));
    anims.push_back(anim("jiantou14", 0.8, "\"arrowV\":{\"scale\":[[0,1,1],[0.4,1,1.12],[0.8,1,1]]}",
                         "\"arrowV\":{\"color\":[[0,\"ffffffff\"]]}"));
    // Index access must find something for any small index.
    anims.push_back(anim("anim15", 1.0, "", glowKeys({1, 1, 1})));
    std::string j = "{\"bones\":[" + bones + "],\"slots\":[" + slots + "],\"animations\":[";
    for (size_t i = 0; i < anims.size(); ++i) j += (i ? "," : "") + anims[i];
    return j + "]}";
}

}  // namespace effectgen
