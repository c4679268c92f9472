// The tutorial's pointing hand, the armature "shouzhi2": a hand whose
// fingertip sits on the armature's origin, so the tutorial places it on the
// cell or button it means. Movement 0 taps (a press and a ring, over and
// over), movement 1 presses and drags one cell (80 points) down, movement 2
// one cell right; the drags lift and fade before they start again, slowly
// enough for a player to follow with a finger.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Writers.h"

namespace effectgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

void drawHand(cairo_t* cr) {
    // The hand, 96 x 112 at (0, 0): index finger up, fingertip at (30, 6).
    auto outline = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 20);
        cairo_arc(cr, 30, 18, 10, kPi, 0);  // fingertip
        cairo_line_to(cr, 40, 56);
        cairo_arc(cr, 50, 56, 9, kPi, 0);  // middle knuckle
        cairo_arc(cr, 66, 60, 8, kPi, 0);  // ring knuckle
        cairo_arc(cr, 80, 66, 7, kPi, 0);  // little knuckle
        cairo_line_to(cr, 87, 92);
        cairo_curve_to(cr, 86, 106, 70, 110, 56, 110);
        cairo_line_to(cr, 38, 110);
        cairo_curve_to(cr, 24, 108, 14, 96, 8, 80);  // the thumb side
        cairo_line_to(cr, 4, 66);
        cairo_curve_to(cr, 2, 58, 12, 56, 16, 64);
        cairo_line_to(cr, 20, 72);
        cairo_close_path(cr);
    };
    outline();
    cairo_set_source_rgb(cr, 1.0, 0.86, 0.72);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.2, 0.12);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Knuckle creases and a nail.
    cairo_set_line_width(cr, 2.5);
    for (double x : {50.0, 66.0}) {
        cairo_move_to(cr, x, 66);
        cairo_line_to(cr, x, 78);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 30, 17, 5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

void drawRing(cairo_t* cr) {
    // A ring 96 x 96 at (128, 0).
    cairo_arc(cr, 176, 48, 40, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
}

std::string handPage() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 128);
    cairo_t* cr = cairo_create(s);
    drawHand(cr);
    drawRing(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(s);
    return png;
}

// A drag: appear, press, slide to (dx, dy), hold, lift and fade.
std::string drag(const char* name, int dx, int dy) {
    const std::string to = std::to_string(dx) + "," + std::to_string(dy);
    return std::string("{\"name\":\"") + name +
           "\",\"duration\":1.8,\"loop\":true,\"bones\":{"
           "\"hand\":{\"translate\":[[0,6,14],[0.25,0,0],[0.4,0,0],[1.15," +
           to + "],[1.8," + to +
           "]],"
           "\"scale\":[[0,1,1],[0.25,0.9,0.9],[1.15,0.9,0.9],[1.35,1,1]]},"
           "\"ring\":{\"translate\":[[0,0,0],[0.4,0,0],[1.15," +
           to +
           "]],"
           "\"scale\":[[0,0.4,0.4],[0.25,0.6,0.6],[1.15,0.6,0.6],[1.4,1.1,1.1]]}},"
           "\"slots\":{\"hand\":{\"color\":[[0,\"ffffff00\"],[0.15,\"ffffffff\"],[1.4,\"ffffffff\"],[1.7,\"ffffff00\"]]"
           "},"
           "\"ring\":{\"color\":[[0,\"ffffff00\"],[0.25,\"ffffffaa\"],[1.15,\"ffffffaa\"],[1.4,\"ffffff00\"]]}}}";
}

}  // namespace

void writeHandArmature(const std::string& outDir) {
    const std::string atlas =
        "# regions of shouzhi2.png\\npage shouzhi2.png\\n"
        "region hand 0 0 96 112\\nregion ring 128 0 96 96\\n";
    // The region is drawn centred on its bone: the bone sits so that the
    // fingertip (30, 6 of the 96 x 112 picture) is on the origin.
    const std::string skeleton =
        "{\"bones\":[{\"name\":\"root\"},{\"name\":\"ring\",\"parent\":\"root\"},"
        "{\"name\":\"hand\",\"parent\":\"root\",\"x\":18,\"y\":-50}],"
        "\"slots\":[{\"name\":\"ring\",\"bone\":\"ring\",\"region\":\"ring\",\"color\":\"ffffff00\"},"
        "{\"name\":\"hand\",\"bone\":\"hand\",\"region\":\"hand\",\"color\":\"ffffffff\"}],"
        "\"animations\":["
        "{\"name\":\"tap\",\"duration\":1.1,\"loop\":true,\"bones\":{"
        "\"hand\":{\"translate\":[[0,6,16],[0.3,0,0],[0.45,0,0],[0.75,6,16]],"
        "\"scale\":[[0,1,1],[0.3,0.9,0.9],[0.45,0.9,0.9],[0.75,1,1]]},"
        "\"ring\":{\"scale\":[[0,0.3,0.3],[0.3,0.3,0.3],[0.8,1.2,1.2]]}},"
        "\"slots\":{\"ring\":{\"color\":[[0,\"ffffff00\"],[0.3,\"ffffffdd\"],[0.8,\"ffffff00\"]]}}}," +
        drag("down", 0, -80) + "," + drag("right", 80, 0) + "]}";
    const std::string json =
        "{\"format\":\"tilegame-armature-1\",\"atlas\":\"" + atlas + "\",\"skeleton\":" + skeleton + "}";
    writeFile(outDir + "/animation_1/shouzhi2.csb", json);
    writeFile(outDir + "/animation_1/shouzhi2.png", handPage());
}

}  // namespace effectgen
