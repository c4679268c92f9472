/*
 * Draws the reward pictures with cairo and writes them as PNG files below one directory. Each
 * picture is a lambda given to picture(), which makes the surface, runs the lambda and saves the
 * result. The tiles also read PNG files from the img folder of that directory, so those have to be
 * there before this runs. A failure is carried along in a bool while the remaining pictures are
 * still drawn.
 */
#include "RewardArt.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CairoKit.h"

using namespace art;

namespace {

// Bold text with a dark outline, centred on (cx, cy).
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box rather than the text origin, which the bearings separate. With cx 50,
    // width 30 and x_bearing 2 the origin goes to 33 and the ink covers 35 to 65.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgb(cr, 0.15, 0.05, 0.2);
    cairo_set_line_width(cr, size / 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke comes first and keeps the path. Half of its width lies inside the letters, and
    // the white fill then covers that half, so a size of 24 leaves 2.4 units of outline.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// A picture drawn earlier, scaled to fit a box of `size` centred on (cx, cy).
bool paste(cairo_t* cr, const std::string& file, double cx, double cy, double size) {
    cairo_surface_t* p = cairo_image_surface_create_from_png(file.c_str());
    // On failure cairo returns an error surface, not null, so the status is what tells, and the
    // surface is still destroyed.
    if (cairo_surface_status(p) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: cannot read %s\n", file.c_str());
        cairo_surface_destroy(p);
        return false;
    }
    const double w = cairo_image_surface_get_width(p), h = cairo_image_surface_get_height(p);
    // The longer side decides, so the proportions stay. A 100 × 50 picture in a box of 50 gets k =
    // 0.5 and is drawn 50 × 25.
    const double k = size / std::max(w, h);
    // Without save and restore, the scale and offset would also apply to the caption drawn after
    // the picture.
    cairo_save(cr);
    cairo_translate(cr, cx - w * k / 2, cy - h * k / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, p, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(p);
    return true;
}

// Tile of prize `index`: the prize table of the wheel, tier by tier (extra
// moves, hammer, free swap, magic wand, reshuffle, gems), then 50 gems.
bool tile(const std::string& dir, int index) {
    static const char* boosters[5] = {"5moves", "chuizi", "jiaohuan", "random_color_item", "qicaixuan"};
    static const int gems[4] = {5, 10, 20, 50};
    // Rising worth shows in the frame: blue, silver, gold, purple.
    static const Rgb frames[4][2] = {{{0.45, 0.7, 1}, {0.15, 0.35, 0.7}},
                                     {{0.92, 0.94, 0.98}, {0.55, 0.58, 0.66}},
                                     {{1, 0.9, 0.45}, {0.8, 0.55, 0.1}},
                                     {{0.95, 0.6, 1}, {0.55, 0.15, 0.7}}};
    // Index 13 gives tier 2 and slot 1, the second booster with "x3"; index 5 gives tier 0 and
    // slot 5, 5 gems. Index 18 needs its own case, as 18 % 6 is 0 and would pick a booster. The
    // index must lie in 0 to 18.
    const int tier = index == 18 ? 3 : index / 6, slot = index == 18 ? 5 : index % 6;
    bool ok = true;
    // The lambda changes ok while picture() runs, and the && reads it only afterwards. So a tile
    // whose inner picture could not be read is still saved, but reported as failed.
    ok = picture(dir + "/jiangli/jiangli" + std::to_string(index) + ".png", 100, 100,
                 [&](cairo_t* cr) {
                     roundRect(cr, 3, 3, 94, 94, 16);
                     // The gradient fill keeps the path, so the stroke below follows the same
                     // outline.
                     verticalGradient(cr, 3, 97, frames[tier][0], frames[tier][1]);
                     cairo_set_source_rgb(cr, 0.2, 0.1, 0.25);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                     // The inner field starts 8 units further in than the frame, which leaves the
                     // tier's colour visible as a band around it.
                     roundRect(cr, 11, 11, 78, 78, 11);
                     cairo_set_source_rgba(cr, 0.08, 0.06, 0.18, 0.85);
                     cairo_fill(cr);
                     if (slot == 5) {
                         ok = paste(cr, dir + "/img/zuan.png", 50, 40, 50) && ok;
                         outlinedText(cr, std::to_string(gems[tier]), 50, 75, 24);
                     } else {
                         ok = paste(cr, dir + "/img/" + boosters[slot] + ".png", 50, 40, 52) && ok;
                         outlinedText(cr, "x" + std::to_string(tier + 1), 50, 75, 24);
                     }
                 }) &&
         ok;
    return ok;
}

}  // namespace

bool drawRewardArt(const std::string& dir) {
    bool ok = true;
    // The call stands left of &&, so a failed tile does not keep the later ones from being drawn.
    // The pictures below use the same order.
    for (int k = 0; k <= 18; ++k) ok = tile(dir, k) && ok;
    // The panel behind the reward dialogs.
    ok = picture(dir + "/img/reward_panel.png", 600, 760,
                 [&](cairo_t* cr) {
                     roundRect(cr, 6, 6, 588, 748, 40);
                     verticalGradient(cr, 6, 754, {0.99, 0.93, 0.75}, {0.93, 0.78, 0.5});
                     cairo_set_source_rgb(cr, 0.55, 0.3, 0.12);
                     // A stroke is centred on its path: 10 wide on an inset of 6, it ends 1 unit
                     // inside the picture's edge and is not cut off.
                     cairo_set_line_width(cr, 10);
                     cairo_stroke(cr);
                     roundRect(cr, 24, 24, 552, 90, 26);
                     cairo_set_source_rgba(cr, 0.55, 0.25, 0.1, 0.9);
                     cairo_fill(cr);
                 }) &&
         ok;
    // A day slot of the sign-in, and the frame of today's.
    ok = picture(dir + "/img/reward_slot.png", 130, 150,
                 [&](cairo_t* cr) {
                     roundRect(cr, 4, 4, 122, 142, 18);
                     verticalGradient(cr, 4, 146, {0.75, 0.5, 0.3}, {0.5, 0.28, 0.15});
                     cairo_set_source_rgb(cr, 0.35, 0.18, 0.08);
                     cairo_set_line_width(cr, 4);
                     cairo_stroke(cr);
                 }) &&
         ok;
    ok = picture(dir + "/img/reward_today.png", 140, 160,
                 [&](cairo_t* cr) {
                     // Stroked but not filled, so the middle stays transparent. The picture is 10
                     // units larger each way than the day slot, so it can lie around one.
                     roundRect(cr, 5, 5, 130, 150, 22);
                     cairo_set_source_rgb(cr, 1, 0.85, 0.2);
                     cairo_set_line_width(cr, 8);
                     cairo_stroke(cr);
                 }) &&
         ok;
    // The track under the star meter.
    ok = picture(dir + "/img/jindutiao_di.png", 372, 36,
                 [&](cairo_t* cr) {
                     // The radius is half the height of 32, which makes the ends full half
                     // circles. The shared roundRect does not limit the radius, so a lower track
                     // needs a smaller one.
                     roundRect(cr, 2, 2, 368, 32, 16);
                     cairo_set_source_rgb(cr, 0.3, 0.15, 0.08);
                     cairo_fill(cr);
                 }) &&
         ok;
    // The dark pill under a white progress label on the light rows.
    ok = picture(dir + "/img/reward_pill.png", 130, 50,
                 [&](cairo_t* cr) {
                     // Again half the height: 23 of 46.
                     roundRect(cr, 2, 2, 126, 46, 23);
                     cairo_set_source_rgba(cr, 0.45, 0.2, 0.07, 0.95);
                     cairo_fill(cr);
                 }) &&
         ok;
    // A task row's background on the daily tasks page.
    ok = picture(dir + "/img/reward_row.png", 480, 110,
                 [&](cairo_t* cr) {
                     roundRect(cr, 3, 3, 474, 104, 20);
                     cairo_set_source_rgba(cr, 1, 0.97, 0.88, 0.95);
                     // The path is kept for the border, which is drawn second so that the fill
                     // does not cover its inner half.
                     cairo_fill_preserve(cr);
                     cairo_set_source_rgb(cr, 0.7, 0.45, 0.2);
                     cairo_set_line_width(cr, 3);
                     cairo_stroke(cr);
                 }) &&
         ok;
    return ok;
}
