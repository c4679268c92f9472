// The world map's two skeletal sets, drawn for the map rather than from the
// generic effect page:
// - "backgroud": the decorations the map's "texiao" objects name (three
//   mushrooms, three cacti, a cloud), each swaying or bobbing on its own,
//   and the three level overlays (locked, open, won) that every level button
//   wears;
// - "map_gift": the glow over the map's gift chest: "zenjia" (a gift was
//   added), "manle" (full, looping), "dakai" (opened, a burst).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Writers.h"

namespace effectgen {

namespace {

// Cairo hands over the PNG in several pieces, in order, so each call appends to what is already
// there. The closure is cast without a check and must therefore point to a Bytes that outlives the
// write call. Returning success is what makes cairo go on with the next piece.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Sets a plain colour, opaque unless an alpha is given. It replaces whatever source was set
// before, gradients included.
void rgb(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

// A disc shaded from a light top-left to a dark rim, with a soft highlight.
void shadedDisc(cairo_t* cr, double cx, double cy, double radius, Rgb c) {
    // The inner circle is shifted up and to the left of the outer one, which moves the light spot
    // off centre and makes the flat disc look round.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1, cx, cy, radius);
    // Adding 0.35 can pass 1, hence the clamp: a blue of 0.95 would become 1.3 and is held at 1.0,
    // while a grey of 0.6 becomes 0.95.
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, c.r + 0.35), std::min(1.0, c.g + 0.35),
                                     std::min(1.0, c.b + 0.35));
    cairo_pattern_add_color_stop_rgb(p, 0.75, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.55, c.g * 0.55, c.b * 0.55);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    // The path is preserved because the rim is stroked along the same circle below. The context
    // holds its own reference to the pattern, so ours can be dropped straight after the fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    rgb(cr, c.r * 0.35, c.g * 0.35, c.b * 0.35, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The gradient reaches alpha 0 exactly at the radius of the filled circle, so the glow has no
// visible edge. Changing one radius without the other would cut it off or leave a rim.
void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Adds a five-pointed star to the current path and paints nothing: the caller sets a colour and
// fills. Any path still pending would be filled together with it, so call it after a fill or
// stroke has cleared the path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius.
        // Starting at -90 degrees puts the first tip straight up, because y grows downwards in
        // cairo.
        const double r = i % 2 ? inner : outer, a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A mushroom standing on the bottom of its cell.
void mushroom(cairo_t* cr, double x, double y, double w, double h, Rgb cap) {
    // Everything below is measured upwards from the foot in fractions of the cell. In a 96 x 96
    // cell at y 0 the foot is at 92, the cap's lower edge at 44 and its top near 3.7, just inside
    // the cell.
    const double cx = x + w / 2, base = y + h - 4;
    // stem
    cairo_move_to(cr, cx - w * 0.13, base);
    cairo_curve_to(cr, cx - w * 0.16, base - h * 0.3, cx - w * 0.1, base - h * 0.45, cx - w * 0.09, base - h * 0.5);
    cairo_line_to(cr, cx + w * 0.09, base - h * 0.5);
    cairo_curve_to(cr, cx + w * 0.1, base - h * 0.45, cx + w * 0.16, base - h * 0.3, cx + w * 0.13, base);
    cairo_close_path(cr);
    rgb(cr, 0.98, 0.94, 0.82);
    cairo_fill_preserve(cr);
    rgb(cr, 0.45, 0.35, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // cap
    cairo_save(cr);
    // The cap is the upper half of a unit circle, stretched to an ellipse by the scale.
    cairo_translate(cr, cx, base - h * 0.5);
    cairo_scale(cr, w * 0.46, h * 0.42);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    // Restoring before the stroke keeps the points already placed but drops the stretch, so the
    // outline has the same thickness all the way round.
    cairo_restore(cr);
    cairo_close_path(cr);
    // The gradient runs over the cap's own height: its edge is at 0.5 of the cell above the foot
    // and its top at 0.5 + 0.42 = 0.92. Change these together with the scale above.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - h * 0.92, 0, base - h * 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, cap.r + 0.25), std::min(1.0, cap.g + 0.25),
                                     std::min(1.0, cap.b + 0.25));
    cairo_pattern_add_color_stop_rgb(g, 1, cap.r * 0.8, cap.g * 0.8, cap.b * 0.8);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    rgb(cr, cap.r * 0.4, cap.g * 0.4, cap.b * 0.4);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // spots
    const double spots[4][3] = {{-0.22, -0.7, 0.09}, {0.18, -0.78, 0.07}, {0.3, -0.6, 0.05}, {-0.02, -0.86, 0.05}};
    // Each spot is an x offset in cell widths, a y offset in cell heights from the foot, and a
    // radius in widths. The y values stay between -0.5 and -0.92, which is the cap's span.
    for (const auto& s : spots) {
        cairo_arc(cr, cx + s[0] * w, base + s[1] * h, s[2] * w, 0, 2 * M_PI);
        rgb(cr, 1, 1, 0.95, 0.95);
        cairo_fill(cr);
    }
    // a face: the map's friends smile at the player
    rgb(cr, 0.25, 0.15, 0.1);
    cairo_arc(cr, cx - w * 0.05, base - h * 0.33, w * 0.025, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + w * 0.05, base - h * 0.33, w * 0.025, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The plant is not an outlined shape but a few very thick lines with round ends: a trunk and two
// bent arms. Sizes follow the cell's width and height, so another cell size keeps the proportions.
void cactus(cairo_t* cr, double x, double y, double w, double h, Rgb body, bool flower) {
    const double cx = x + w / 2, base = y + h - 6;
    // An arm leaves the trunk sideways and then turns up; dir is -1 for left and 1 for right. It
    // starts a subpath of its own, so one stroke can paint it together with the trunk.
    auto arm = [&](double bx, double by, double dir, double len) {
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + dir * w * 0.22, by);
        cairo_line_to(cr, bx + dir * w * 0.22, by - len);
    };
    // Cap and join stay set on the context after the return, so later strokes on the same page,
    // such as the padlock's shackle, are round too.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The same lines are stroked twice: first dark and 5 wider, then in the body colour. What
    // remains visible of the first pass is a 2.5 border, with no seams where the arms meet the
    // trunk. For a width of 80 the strokes are 27.4 and 22.4.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, base);
        cairo_line_to(cr, cx, y + h * 0.22);
        arm(cx, base - h * 0.35, -1, h * 0.22);
        arm(cx, base - h * 0.5, 1, h * 0.18);
        if (pass == 0) {
            rgb(cr, body.r * 0.35, body.g * 0.35, body.b * 0.35);
            cairo_set_line_width(cr, w * 0.28 + 5);
        } else {
            rgb(cr, body.r, body.g, body.b);
            cairo_set_line_width(cr, w * 0.28);
        }
        cairo_stroke(cr);
    }
    // ribs
    rgb(cr, std::min(1.0, body.r + 0.25), std::min(1.0, body.g + 0.25), std::min(1.0, body.b + 0.25), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx - w * 0.04, base - 4);
    cairo_line_to(cr, cx - w * 0.04, y + h * 0.25);
    cairo_stroke(cr);
    // pot of sand
    cairo_rectangle(cr, cx - w * 0.22, base - 6, w * 0.44, 10);
    rgb(cr, 0.85, 0.7, 0.45);
    cairo_fill(cr);
    if (flower) {
        // Five petals, 72 degrees apart, sit on a circle of radius 7 around the trunk's upper end.
        // The yellow centre is painted last so that it covers where they meet.
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * M_PI / 5;
            cairo_arc(cr, cx + 7 * std::cos(a), y + h * 0.2 + 7 * std::sin(a), 5.5, 0, 2 * M_PI);
            rgb(cr, 1, 0.45, 0.6);
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, y + h * 0.2, 4, 0, 2 * M_PI);
        rgb(cr, 1, 0.9, 0.3);
        cairo_fill(cr);
    }
}

void cloud(cairo_t* cr, double x, double y, double w, double h) {
    // Radii follow the region's height: the region is twice as wide as high, and
    // puffs sized by its width ran past its top and bottom, so the sprite showed a
    // cloud with straight cut edges.
    const double puffs[5][3] = {
        {0.2, 0.62, 0.30}, {0.38, 0.45, 0.38}, {0.6, 0.42, 0.38}, {0.8, 0.6, 0.30}, {0.5, 0.66, 0.30}};
    // The clip keeps paint out of the neighbouring regions of the page. It must be undone by the
    // restore at the end, or everything drawn afterwards would be confined to this rectangle.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // All blue puffs, 3 larger, go down before any white one. Doing both passes puff by puff would
    // leave blue rims inside the cloud instead of around it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& p : puffs) {
            cairo_arc(cr, x + p[0] * w, y + p[1] * h, p[2] * h + (pass == 0 ? 3 : 0), 0, 2 * M_PI);
            if (pass == 0) rgb(cr, 0.55, 0.7, 0.9, 0.7);
            else rgb(cr, 1, 1, 1, 0.97);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// All sizes are fractions of s: with 40 the body is 24 x 18 and the shackle's radius is 8. The
// shackle is drawn first so that the body covers its lower ends.
void padlock(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.12);
    rgb(cr, 0.3, 0.3, 0.33);
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.2, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - s * 0.3, cy - s * 0.1, s * 0.6, s * 0.45);
    rgb(cr, 0.95, 0.75, 0.25);
    cairo_fill_preserve(cr);
    rgb(cr, 0.45, 0.3, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + s * 0.08, s * 0.06, 0, 2 * M_PI);
    rgb(cr, 0.35, 0.22, 0.05);
    cairo_fill(cr);
}

// A rectangle in page pixels, y downwards. The name is what slots refer to; it is a bare pointer,
// so it must outlive the region, as string literals do.
struct Region {
    const char* name;
    int x, y, w, h;
};

// The "backgroud" page, 512 x 512.
const std::vector<Region> kBackRegions = {
    {"mogu1", 0, 0, 96, 96},      {"mogu2", 96, 0, 96, 96},     {"mogu3", 192, 0, 96, 96},
    {"cactus1", 288, 0, 80, 128}, {"cactus2", 368, 0, 80, 128}, {"cactus3", 432, 128, 80, 128},
    {"cloud", 0, 128, 192, 96},   {"locked", 192, 128, 64, 64}, {"open", 256, 128, 64, 64},
    {"won", 320, 128, 64, 64},    {"halo", 0, 256, 128, 128},   {"shine", 128, 256, 64, 64}};

// The coordinates here repeat those of kBackRegions by hand, and nothing checks that they agree.
// When a region moves, move its drawing too, or the atlas will cut out the wrong part of the page.
Bytes backPage() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
    cairo_t* cr = cairo_create(s);
    mushroom(cr, 0, 0, 96, 96, {0.9, 0.2, 0.2});
    mushroom(cr, 96, 0, 96, 96, {0.95, 0.55, 0.15});
    mushroom(cr, 192, 0, 96, 96, {0.6, 0.35, 0.85});
    cactus(cr, 288, 0, 80, 128, {0.3, 0.7, 0.3}, true);
    cactus(cr, 368, 0, 80, 128, {0.25, 0.6, 0.35}, false);
    cactus(cr, 432, 128, 80, 128, {0.4, 0.75, 0.25}, true);
    cloud(cr, 0, 128, 192, 96);
    // Level overlays: a stone with a padlock, a bright open button, a gold one.
    shadedDisc(cr, 224, 160, 28, {0.6, 0.6, 0.62});
    padlock(cr, 224, 158, 40);
    shadedDisc(cr, 288, 160, 28, {0.25, 0.6, 0.95});
    shadedDisc(cr, 352, 160, 28, {0.98, 0.72, 0.12});
    starPath(cr, 352, 160, 24, 11);
    rgb(cr, 1, 0.9, 0.45, 0.55);
    cairo_fill(cr);
    softGlow(cr, 64, 320, 62, {1, 0.95, 0.6});
    starPath(cr, 160, 288, 30, 9);
    rgb(cr, 1, 1, 0.85, 0.95);
    cairo_fill(cr);
    cairo_destroy(cr);
    Bytes png;
    cairo_surface_flush(s);
    cairo_surface_write_to_png_stream(s, appendBytes, &png);
    cairo_surface_destroy(s);
    return png;
}

// Builds the text form of the regions, one line each, after a line naming the page.
std::string atlasFor(const std::string& page, const std::vector<Region>& regions) {
    std::string a = "# regions of " + page + "\npage " + page + "\n";
    for (const Region& r : regions) {
        char line[96];
        // A line longer than 95 characters would be cut and lose its line break, running into the
        // next region. Keep region names short and without blanks, since blanks separate the
        // fields.
        std::snprintf(line, sizeof line, "region %s %d %d %d %d\n", r.name, r.x, r.y, r.w, r.h);
        a += line;
    }
    return a;
}

// Three significant digits keep the JSON short: 0.425 stays as it is, but 1234 would come out as
// 1.23e+03. Keep times and distances small enough for that precision.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", v);
    return b;
}

struct Piece {
    const char* slot;  // one slot per region, bone of the same name
    double y;          // the picture's centre above the node (its foot on the spot)
    const char* blend;
};

// One animation. The slots listed are the ones made visible, and their names must match a Piece.
// The bones text goes into the JSON as it is: timelines joined by commas, with none at either end,
// or empty for a picture that stands still.
struct Move {
    std::string name;
    std::vector<std::string> slots;  // shown
    std::string bones;               // bone timelines
    double duration;
    bool loop;
};

// Joins the JSON by hand and escapes nothing, so names must not contain quotes or backslashes.
// Each piece gives one bone under the root and one slot, both called after its region.
std::string skeleton(const std::vector<Piece>& pieces, const std::vector<Move>& moves) {
    std::string j = "{\"bones\":[{\"name\":\"root\"}";
    for (const Piece& p : pieces)
        j += std::string(",{\"name\":\"") + p.slot + "\",\"parent\":\"root\",\"y\":" + num(p.y) + "}";
    j += "],\"slots\":[";
    // Every slot starts with alpha 00, so a piece stays invisible unless the animation being
    // played gives it a colour. That is how one skeleton can hold all the decorations and overlays
    // and show them separately.
    for (size_t i = 0; i < pieces.size(); ++i)
        j += std::string(i ? "," : "") + "{\"name\":\"" + pieces[i].slot + "\",\"bone\":\"" + pieces[i].slot +
             "\",\"region\":\"" + pieces[i].slot + "\",\"color\":\"ffffff00\",\"blend\":\"" + pieces[i].blend + "\"}";
    j += "],\"animations\":[";
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        j += std::string(i ? "," : "") + "{\"name\":\"" + m.name + "\",\"duration\":" + num(m.duration);
        if (m.loop) j += ",\"loop\":true";
        j += ",\"bones\":{" + m.bones + "},\"slots\":{";
        // A single key at time 0 sets the colour for the whole animation; there are no fades here,
        // so bursts rely on scale instead.
        for (size_t k = 0; k < m.slots.size(); ++k) {
            // A halo is a hint of light, not a lamp.
            const char* colour = m.slots[k] == "halo" || m.slots[k] == "glow" ? "ffffff70" : "ffffffff";
            j += std::string(k ? "," : "") + "\"" + m.slots[k] + "\":{\"color\":[[0,\"" + colour + "\"]]}";
        }
        j += "}}";
    }
    return j + "]}";
}

// Timelines: a sway (rotation back and forth), a bob (up and down with a squash).
std::string sway(const char* bone, double d, double deg) {
    // The swing peaks at a quarter and at three quarters of d and is back at 0 at the end, so a
    // loop has no jump. With 1.6 and 4 the keys are 0, 4 degrees at 0.4, -4 at 1.2 and 0 at 1.6.
    // Pass the animation's own duration as d.
    return std::string("\"") + bone + "\":{\"rotate\":[[0,0],[" + num(d / 4) + "," + num(deg) + "],[" + num(d * 3 / 4) +
           "," + num(-deg) + "],[" + num(d) + ",0]]}";
}
// At the top, halfway through, the picture is slightly narrower and taller (0.96 by 1.05); both
// timelines end where they began.
std::string bob(const char* bone, double d, double lift) {
    return std::string("\"") + bone + "\":{\"translate\":[[0,0,0],[" + num(d / 2) + ",0," + num(lift) + "],[" + num(d) +
           ",0,0]],\"scale\":[[0,1,1],[" + num(d / 2) + ",0.96,1.05],[" + num(d) + ",1,1]]}";
}
// Moves dx sideways and 4 up by half time, then returns the same way, so the loop closes without a
// jump.
std::string drift(const char* bone, double d, double dx) {
    return std::string("\"") + bone + "\":{\"translate\":[[0,0,0],[" + num(d / 2) + "," + num(dx) + ",4],[" + num(d) +
           ",0,0]]}";
}
std::string pulse(const char* bone, double d, double lo, double hi) {
    return std::string("\"") + bone + "\":{\"scale\":[[0," + num(lo) + "," + num(lo) + "],[" + num(d / 2) + "," +
           num(hi) + "," + num(hi) + "],[" + num(d) + "," + num(lo) + "," + num(lo) + "]]}";
}

}  // namespace

// Writes two files for each set: the .ja bundle with atlas and skeleton, and the .bin with the
// page's picture. Piece names must equal region names, as the skeleton uses one name for both.
void writeMapSets(const std::string& out) {
    const std::vector<Piece> back = {{"cloud", 0, "normal"},    {"mogu1", 40, "normal"},   {"mogu2", 40, "normal"},
                                     {"mogu3", 40, "normal"},   {"cactus1", 56, "normal"}, {"cactus2", 56, "normal"},
                                     {"cactus3", 56, "normal"}, {"halo", 0, "additive"},   {"locked", 0, "normal"},
                                     {"open", 0, "normal"},     {"won", 0, "normal"},      {"shine", 22, "additive"}};
    // The order matters: position is the animation's index, and the filler below copies entry 3,
    // the cloud. The duration appears twice in most rows, once for the timeline and once for the
    // animation, and the two must stay equal for a smooth loop.
    std::vector<Move> moves = {
        {"01xianrenzhang09", {"cactus1"}, sway("cactus1", 1.6, 4), 1.6, true},
        {"03xianrenzhang11", {"cactus3"}, sway("cactus3", 1.8, 5), 1.8, true},
        {"02xianrenzhang10", {"cactus2"}, sway("cactus2", 1.7, 3), 1.7, true},
        {"yun12", {"cloud"}, drift("cloud", 6.0, 24), 6.0, true},
        {"02mogu07", {"mogu2"}, bob("mogu2", 1.4, 5), 1.4, true},
        {"03mogu08", {"mogu3"}, bob("mogu3", 1.5, 4), 1.5, true},
        {"01mogu06", {"mogu1"}, bob("mogu1", 1.3, 6), 1.3, true},
        {"02overlayb04", {"locked"}, "", 1.2, true},
        {"01overlay01", {"halo", "open"}, pulse("halo", 1.2, 0.85, 1.1), 1.2, true},
        {"02overlay02", {"won"}, pulse("won", 2.4, 1.0, 1.04), 2.4, true},
    };
    // Index access must find something for any small index.
    for (int i = static_cast<int>(moves.size()); i < 16; ++i) {
        // Ten entries are listed, so this adds anim10 to anim15, all drifting clouds. The entry is
        // copied first because push_back may move the vector's storage.
        Move m = moves[3];
        char name[16];
        std::snprintf(name, sizeof name, "anim%02d", i);
        m.name = name;
        moves.push_back(m);
    }
    writeFile(out + "/effects/backgroud.ja",
              skeletalBundle(atlasFor("backgroud.png", kBackRegions), skeleton(back, moves)));
    writeFile(out + "/effects/backgroud.bin", pictureContainer(backPage()));

    // The chest's glow: its own page.
    const std::vector<Region> giftRegions = {
        {"glow", 0, 0, 128, 128}, {"star", 128, 0, 64, 64}, {"plus", 192, 0, 64, 64}};
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 128);
    cairo_t* cr = cairo_create(s);
    // As on the first page, the drawing has to match the regions listed above: the glow's centre
    // (64, 64) is the middle of its 128 x 128 region.
    softGlow(cr, 64, 64, 62, {1, 0.85, 0.4});
    starPath(cr, 160, 32, 28, 10);
    rgb(cr, 1, 0.95, 0.5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    rgb(cr, 0.4, 1, 0.45);
    // The plus is two strokes crossing at (224, 32), the middle of its region. With round ends of
    // radius 6 it spans 198 to 250 across, inside the region's 192 to 256.
    cairo_move_to(cr, 224, 12);
    cairo_line_to(cr, 224, 52);
    cairo_move_to(cr, 204, 32);
    cairo_line_to(cr, 244, 32);
    cairo_stroke(cr);
    cairo_destroy(cr);
    Bytes png;
    cairo_surface_flush(s);
    cairo_surface_write_to_png_stream(s, appendBytes, &png);
    cairo_surface_destroy(s);
    const std::vector<Piece> gift = {{"glow", 0, "additive"}, {"star", 0, "additive"}, {"plus", 20, "normal"}};
    // The looping entries start and end their glow at the same scale; the others run once and may
    // end anywhere. In "zenjia" the plus climbs 60 from its resting height of 20 while it pops to
    // 1.2 and settles at 1.
    std::vector<Move> giftMoves = {
        {"zenjia",
         {"plus", "glow"},
         "\"plus\":{\"translate\":[[0,0,0],[0.8,0,60]],\"scale\":[[0,0.4,0.4],[0.3,1.2,1.2],[0.8,1,1]]},"
         "\"glow\":{\"scale\":[[0,0.5,0.5],[0.4,1.1,1.1],[0.8,0.6,0.6]]}",
         0.8,
         false},
        {"manle",
         {"glow", "star"},
         pulse("glow", 1.0, 0.8, 1.15) + ",\"star\":{\"rotate\":[[0,0],[1,-180]],\"translate\":[[0,0,30]]}",
         1.0,
         true},
        {"dakai",
         {"glow", "star"},
         "\"glow\":{\"scale\":[[0,0.6,0.6],[0.5,2.4,2.4],[0.8,3,3]]},\"star\":{\"scale\":[[0,0.4,0.4],[0.4,1.8,1.8],[0."
         "8,0,0]],"
         "\"rotate\":[[0,0],[0.8,-270]]}",
         0.8,
         false},
        {"gift", {"glow", "star"}, pulse("glow", 1.0, 0.8, 1.15), 1.0, true},
        {"open", {"glow"}, "\"glow\":{\"scale\":[[0,0.6,0.6],[0.8,3,3]]}", 0.8, false},
    };
    writeFile(out + "/effects/map_gift.ja",
              skeletalBundle(atlasFor("map_gift.png", giftRegions), skeleton(gift, giftMoves)));
    writeFile(out + "/effects/map_gift.bin", pictureContainer(png));
}

}  // namespace effectgen
