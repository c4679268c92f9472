// The tutorial's pictures: one per step, "bigPic/teach/<level * 1000 + step>.png",
// the text box panel "bigPic/teach/box.png" and its button "bigPic/teach/next.png". A step picture dims the
// screen and leaves lit what the step asks the player to touch: the cells of
// its swap, the cell of its hammer or wand, its booster button or the dialog's
// item and start button. The lit areas come from the tutorial's own step
// tables, so a picture and its touch gate cannot disagree. Steps that only
// explain (they take any touch) dim the screen lightly and light what they
// talk about.
//
// The picture is shown at scale (1.55, 1.6) centred on (360, 605): 465 x 800
// pixels cover the 720 x 1280 screen.
#include <cairo.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tutorial/TeachSteps.h"

bool drawTeachPictures(const std::string& dir);

#include "CairoKit.h"

using namespace art;

namespace {

using namespace TeachSteps;

constexpr int kW = 465, kH = 800;

struct Area {
    double l, b, r, t;  // screen coordinates, y up
    bool round;         // a round button
};

double px(double x) { return (x - 360) / 1.55 + kW / 2.0; }
double py(double y) { return kH / 2.0 - (y - 605) / 1.6; }

Area cellArea(const Cell& c) {
    const double cx = -80 + 80 * c.col + 40, cy = 938 - 80 * c.row - 40;
    return {cx - 40, cy - 40, cx + 40, cy + 40, false};
}

Area unite(Area a, const Area& b) {
    a.l = std::fmin(a.l, b.l), a.b = std::fmin(a.b, b.b), a.r = std::fmax(a.r, b.r), a.t = std::fmax(a.t, b.t);
    return a;
}

// What an explaining step (no gate of cells or rectangle) is about.
std::vector<Area> explained(int level, int step) {
    const Area board = {0, 218, 720, 938, false};
    const Area bottle = {10, 10, 64, 102, false};
    const Area moves = {130, 1110, 270, 1250, false};
    const Area targets = {410, 1120, 710, 1240, false};
    if (level == 1 && step == 2) return {targets};
    if (level == 9 && step <= 2) return {bottle};
    if (level == 29 && step == 3) return {moves};
    if (level == 25 && step == 3) return {cellArea({4, 5})};
    return {board};
}

std::vector<Area> litAreas(int level, int k, const Step& s) {
    std::vector<Area> out;
    if (s.onDialog) {
        if (s.dialogBlock == 2) out.push_back({343 - 110, 243 - 45, 343 + 110, 243 + 45, false});
        else out.push_back({s.hand.x - 60, s.hand.y - 60, s.hand.x + 60, s.hand.y + 60, false});
        return out;
    }
    if (s.gate.kind == GATE_CELLS) {
        Area a = cellArea(s.gate.cells[0]);
        for (const Cell& c : s.gate.cells) a = unite(a, cellArea(c));
        out.push_back(a);
    } else if (s.gate.kind == GATE_RECT) {
        out.push_back({s.gate.x0, s.gate.y0, s.gate.x1, s.gate.y1, false});
    } else {
        out = explained(level, k);
    }
    return out;
}

// Corners never rounder than the rectangle allows.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    art::roundRect(cr, x, y, w, h, std::fmin(r, std::fmin(w, h) / 2));
}

bool stepPicture(const std::string& path, int level, int k) {
    const Step s = step(level, k);
    const bool explaining = !s.onDialog && s.gate.kind != GATE_CELLS && s.gate.kind != GATE_RECT;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.02, 0.03, 0.08, explaining ? 0.4 : 0.62);
    cairo_paint(cr);
    for (const Area& a : litAreas(level, k, s)) {
        // About 9 points of margin around the lit area, so the rounded corners stay outside it.
        const double x0 = px(a.l) - 6, x1 = px(a.r) + 6, y0 = py(a.t) - 6, y1 = py(a.b) + 6;
        const double w = x1 - x0, h = y1 - y0;
        roundRect(cr, x0, y0, w, h, a.round ? std::fmin(w, h) / 2 : 8);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill_preserve(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // A soft glow around the hole and a bright rim.
        for (int ring = 3; ring >= 1; --ring) {
            cairo_set_source_rgba(cr, 1, 0.85, 0.3, 0.12 * (4 - ring));
            cairo_set_line_width(cr, 2.5 * ring);
            cairo_stroke_preserve(cr);
        }
        cairo_set_source_rgba(cr, 1, 0.92, 0.45, 0.95);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const bool ok = save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

// The text box: a warm panel with a small guide on its left, where the text
// (which starts 180 points left of the centre) leaves room.
bool boxPicture(const std::string& path) {
    const int w = 640, h = 220;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    roundRect(cr, 6, 6, w - 12, h - 12, 26);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.26, 0.17, 0.42, 0.96);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.14, 0.09, 0.26, 0.96);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 1, 0.82, 0.35, 1);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The guide: a round owl face.
    const double cx = 78, cy = h / 2.0;
    cairo_arc(cr, cx, cy, 52, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.85, 0.55, 0.25);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, cx + side * 21, cy - 8, 17, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 0.95);
        cairo_fill(cr);
        cairo_arc(cr, cx + side * 19, cy - 6, 8, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.1, 0.07, 0.05);
        cairo_fill(cr);
        // ear tufts
        cairo_move_to(cr, cx + side * 30, cy - 44);
        cairo_line_to(cr, cx + side * 46, cy - 66);
        cairo_line_to(cr, cx + side * 14, cy - 50);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.7, 0.42, 0.18);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - 8, cy + 12);
    cairo_line_to(cr, cx + 8, cy + 12);
    cairo_line_to(cr, cx, cy + 26);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.75, 0.15);
    cairo_fill(cr);
    cairo_destroy(cr);
    const bool ok = save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

// The text box's "next" button, 120 x 50: a green button with a check mark.
bool nextPicture(const std::string& path) {
    const int w = 120, h = 50;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    roundRect(cr, 3, 3, w - 6, h - 6, 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.6, 0.2);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 1, 0.95, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A check mark (drawn, not set in a font: the pack needs no font here).
    cairo_move_to(cr, 43, 26);
    cairo_line_to(cr, 55, 37);
    cairo_line_to(cr, 78, 13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.08);
    cairo_set_line_width(cr, 11);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = save(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

bool drawTeachPictures(const std::string& dir) {
    mkdir((dir + "/bigPic").c_str(), 0755);
    mkdir((dir + "/bigPic/teach").c_str(), 0755);
    bool ok = boxPicture(dir + "/bigPic/teach/box.png");
    ok = nextPicture(dir + "/bigPic/teach/next.png") && ok;
    for (int level : levels())
        for (int k = 1; k <= stepCount(level); ++k)
            ok = stepPicture(dir + "/bigPic/teach/" + std::to_string(pictureId(level, k)) + ".png", level, k) && ok;
    return ok;
}
