// dialogart OUTDIR
// Draws the pictures of the dialogs around a level: the panel behind every
// dialog, the button faces, the close cross, the level-complete banner, the
// three pre-level items and their lock, the life heart, the sound and music
// switches and the level gift.
#include <cairo.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "CairoKit.h"

using namespace art;

namespace {


// Centres the inked shape, not the advance box, on (cx, cy): subtracting the bearings moves the
// left and top edges of the ink to cx - width/2 and cy - height/2. So "+7" and "moves" both sit
// centred although their letters rise and hang differently.
void text(cairo_t* cr, const char* t, double cx, double cy, double size, Rgb fill, Rgb line) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, t);
    rgb(cr, line);
    // The outline is stroked first and the fill painted over its inner half, so about size/14
    // stays visible outside the letters. At size 54 the stroke is about 7.7 wide and shows about
    // 3.9. Filling first would thin the letters.
    cairo_set_line_width(cr, size / 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    rgb(cr, fill);
    cairo_fill(cr);
}

// Leaves a closed five-pointed path and paints nothing; the caller sets a colour and fills it.
void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up because y grows downwards. Even i
        // lies on the outer radius and odd i on the inner one, which gives five tips.
        const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? inner : outer;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A glossy button face: a darker rim, a gradient body and a light band on top.
void buttonFace(cairo_t* cr, double w, double h, Rgb c) {
    // The rim ends at h - 3 and the body drawn next at h - 8, so five pixels of dark edge stay
    // visible below it. For h = 90 these are 87 and 82.
    roundRect(cr, 3, 5, w - 6, h - 8, h * 0.3);
    rgb(cr, mix(c, {0, 0, 0}, 0.55));
    cairo_fill(cr);
    roundRect(cr, 3, 2, w - 6, h - 10, h * 0.3);
    verticalGradient(cr, 2, h - 8, mix(c, {1, 1, 1}, 0.35), mix(c, {0, 0, 0}, 0.15));
    // verticalGradient leaves its path in place, which other pictures use to stroke an outline
    // afterwards. Here it must be dropped, or the white fill of the light band would cover the
    // whole body too.
    cairo_new_path(cr);
    // The corner radius stays just under half the band's height, so its ends look almost fully
    // round: for h = 90 the band is 30.4 high and the radius is 14.4.
    roundRect(cr, 14, 7, w - 28, (h - 10) * 0.38, h * 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
    // Filling the light band consumed the path, so the body shape is built again for its outline.
    // The outline comes last to stay crisp over the gradient.
    roundRect(cr, 3, 2, w - 6, h - 10, h * 0.3);
    rgb(cr, mix(c, {0, 0, 0}, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The body, highlight and fuse scale with r, but the fuse width of 4 and the spark radii 9 and 4
// are fixed. A much smaller bomb would therefore look dominated by its spark.
void bomb(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    verticalGradient(cr, cy - r, cy + r, {0.45, 0.45, 0.55}, {0.1, 0.1, 0.15});
    // Without this the highlight arc would be joined to the body circle and the pale fill would
    // wash over the whole bomb.
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.25, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.8);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.3, cx + r * 1.1, cy - r * 1.0, cx + r * 1.2, cy - r * 1.35);
    cairo_set_source_rgb(cr, 0.85, 0.7, 0.4);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The spark sits on the end point of the fuse curve, so both must move together. For the bomb
    // in item1, at (64, 52) with r = 24, that point is (92.8, 19.6).
    star(cr, cx + r * 1.2, cy - r * 1.35, 9, 4);
    cairo_set_source_rgb(cr, 1, 0.8, 0.1);
    cairo_fill(cr);
}

// Returns false if at least one picture failed. In each step picture(...) stands left of && ok, so
// it runs even after an earlier failure; swapping the operands would skip the remaining pictures.
bool drawAll(const std::string& dir) {
    const std::string img = dir + "/img/";
    // Creates one level, so dir itself must already exist. The result is ignored because the
    // folder normally exists on a second run.
    mkdir(img.c_str(), 0755);
    bool ok = true;
    // The panel: a cream card with a berry rim and a darker band under the title.
    ok = picture(img + "dialog_panel.png", 600, 760,
                 [](cairo_t* cr) {
                     // The shadow reaches 754 at the bottom and 594 at the right, while the rim
                     // above it ends at 746 and 592. What sticks out is the visible shadow.
                     roundRect(cr, 6, 10, 588, 744, 42);
                     cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
                     cairo_fill(cr);
                     roundRect(cr, 4, 4, 588, 742, 42);
                     verticalGradient(cr, 4, 746, {0.62, 0.22, 0.42}, {0.42, 0.1, 0.3});
                     // Drops the rim outline so that the cream gradient fills the inner card and
                     // not the rim again.
                     cairo_new_path(cr);
                     roundRect(cr, 22, 22, 552, 706, 30);
                     verticalGradient(cr, 22, 728, {1, 0.96, 0.86}, {0.98, 0.88, 0.7});
                     // The card's path is still current after its gradient, so this stroke follows
                     // the card's edge.
                     cairo_set_source_rgb(cr, 0.85, 0.6, 0.35);
                     cairo_set_line_width(cr, 4);
                     cairo_stroke(cr);
                     for (int i = 0; i < 14; ++i) {  // a row of dots along the rim
                         // The dots run from x = 50 to 50 + 13 * 38.5 = 550.5, and y = 13 is
                         // midway between the rim's top at 4 and the card's top at 22. Filling
                         // inside the loop empties the path, so no line joins one dot to the next.
                         cairo_arc(cr, 50 + i * 38.5, 13, 3.5, 0, 2 * kPi);
                         cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.9);
                         cairo_fill(cr);
                     }
                 }) &&
         ok;
    // The name becomes the file name, and buttonFace derives the rim, gradient and outline from
    // the one colour. Another plain button needs just a row here.
    const struct {
        const char* name;
        Rgb c;
    } faces[] = {{"button_green", {0.3, 0.75, 0.25}},
                 {"button_orange", {0.98, 0.6, 0.12}},
                 {"button_blue", {0.2, 0.55, 0.95}},
                 {"button_red", {0.88, 0.25, 0.25}}};
    for (const auto& f : faces)
        ok = picture(img + f.name + ".png", 240, 90, [&](cairo_t* cr) { buttonFace(cr, 240, 90, f.c); }) && ok;
    ok = picture(img + "button_close.png", 70, 70,
                 [](cairo_t* cr) {
                     cairo_arc(cr, 35, 37, 31, 0, 2 * kPi);
                     rgb(cr, {0.45, 0.08, 0.1});
                     cairo_fill(cr);
                     // The face is one pixel smaller and three higher than the dark disc below it,
                     // which leaves a crescent of about four pixels at the bottom (68 against 64).
                     cairo_arc(cr, 35, 34, 30, 0, 2 * kPi);
                     verticalGradient(cr, 4, 64, {1, 0.45, 0.4}, {0.8, 0.12, 0.15});
                     cairo_set_source_rgb(cr, 1, 1, 1);
                     cairo_set_line_width(cr, 4);
                     cairo_stroke(cr);
                     // The two strokes cross at (35, 34), the centre of the face. The second
                     // move_to starts a new sub-path, so they are not joined at their ends.
                     cairo_move_to(cr, 23, 22);
                     cairo_line_to(cr, 47, 46);
                     cairo_move_to(cr, 47, 22);
                     cairo_line_to(cr, 23, 46);
                     cairo_set_line_width(cr, 8);
                     cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                     cairo_stroke(cr);
                 }) &&
         ok;
    ok = picture(img + "banner_complete.png", 600, 200,
                 [](cairo_t* cr) {
                     // Each tail is notched at mid-height, (60 + 170) / 2 = 115, and the right one
                     // mirrors the left as 600 - x. They reach 30 pixels under the body, which is
                     // painted afterwards and hides the straight inner ends.
                     cairo_move_to(cr, 0, 60);  // ribbon tails
                     cairo_line_to(cr, 80, 60);
                     cairo_line_to(cr, 80, 170);
                     cairo_line_to(cr, 0, 170);
                     cairo_line_to(cr, 30, 115);
                     cairo_close_path(cr);
                     cairo_move_to(cr, 600, 60);
                     cairo_line_to(cr, 520, 60);
                     cairo_line_to(cr, 520, 170);
                     cairo_line_to(cr, 600, 170);
                     cairo_line_to(cr, 570, 115);
                     cairo_close_path(cr);
                     rgb(cr, {0.6, 0.1, 0.25});
                     cairo_fill(cr);
                     roundRect(cr, 50, 30, 500, 130, 24);
                     verticalGradient(cr, 30, 160, {1, 0.45, 0.55}, {0.8, 0.15, 0.35});
                     cairo_set_source_rgb(cr, 1, 0.85, 0.4);
                     cairo_set_line_width(cr, 6);
                     cairo_stroke(cr);
                     text(cr, "Level complete!", 300, 95, 54, {1, 0.95, 0.6}, {0.4, 0.05, 0.15});
                 }) &&
         ok;
    // Pre-level items: 1 a line clearer and a bomb, 2 a rainbow piece, 3 seven moves.
    auto itemBack = [](cairo_t* cr, Rgb c) {
        // The shared tile of the three items and the lock. Its final stroke empties the path, so
        // the item drawn on top starts with a fresh one.
        roundRect(cr, 6, 6, 108, 108, 22);
        verticalGradient(cr, 6, 114, mix(c, {1, 1, 1}, 0.45), c);
        rgb(cr, mix(c, {0, 0, 0}, 0.45));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    ok = picture(img + "item1.png", 120, 120,
                 [&](cairo_t* cr) {
                     itemBack(cr, {0.35, 0.6, 0.95});
                     roundRect(cr, 18, 74, 64, 20, 8);  // the line clearer
                     verticalGradient(cr, 74, 94, {1, 0.9, 0.5}, {0.95, 0.55, 0.1});
                     cairo_new_path(cr);
                     // s is -1 and then 1, which gives a short white dash outwards from each end
                     // of the bar: x from 18 to 8 and from 82 to 92.
                     for (int s = -1; s <= 1; s += 2) {
                         cairo_move_to(cr, 50 + s * 32, 84);
                         cairo_line_to(cr, 50 + s * 42, 84);
                     }
                     cairo_set_source_rgb(cr, 1, 1, 1);
                     cairo_set_line_width(cr, 4);
                     cairo_stroke(cr);
                     // Drawn after the bar so that it lies in front; its lower edge at 52 + 24 =
                     // 76 overlaps the bar's top at 74.
                     bomb(cr, 64, 52, 24);
                 }) &&
         ok;
    ok = picture(img + "item2.png", 120, 120,
                 [&](cairo_t* cr) {
                     itemBack(cr, {0.75, 0.45, 0.9});
                     const Rgb bands[6] = {{0.9, 0.2, 0.2}, {1, 0.6, 0.1}, {1, 0.9, 0.1},
                                           {0.3, 0.8, 0.3}, {0.2, 0.5, 1}, {0.6, 0.3, 0.9}};
                     for (int i = 0; i < 6; ++i) {
                         // The radii shrink from 38 to 13 in steps of 5, and each disc covers the
                         // middle of the one before. Rings five pixels wide remain, so the largest
                         // must be painted first.
                         cairo_arc(cr, 60, 62, 38 - i * 5, 0, 2 * kPi);
                         rgb(cr, bands[i]);
                         cairo_fill(cr);
                     }
                     cairo_arc(cr, 48, 48, 9, 0, 2 * kPi);
                     cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
                     cairo_fill(cr);
                 }) &&
         ok;
    ok = picture(img + "item3.png", 120, 120,
                 [&](cairo_t* cr) {
                     itemBack(cr, {0.35, 0.8, 0.4});
                     text(cr, "+7", 60, 42, 44, {1, 1, 1}, {0.1, 0.35, 0.1});
                     text(cr, "moves", 60, 76, 22, {1, 1, 0.8}, {0.1, 0.35, 0.1});
                 }) &&
         ok;
    ok = picture(img + "item_lock.png", 120, 120,
                 [&](cairo_t* cr) {
                     itemBack(cr, {0.55, 0.55, 0.6});
                     // With y downwards, the angles from pi to 2 pi trace the upper half circle.
                     // It ends at y = 50, exactly where the top of the lock body begins.
                     cairo_arc(cr, 60, 50, 20, kPi, 2 * kPi);
                     cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
                     cairo_set_line_width(cr, 9);
                     cairo_stroke(cr);
                     roundRect(cr, 32, 50, 56, 46, 8);
                     verticalGradient(cr, 50, 96, {1, 0.85, 0.35}, {0.8, 0.55, 0.1});
                     cairo_new_path(cr);
                     // The circle and the slot overlap and are filled together as one keyhole;
                     // both run in the same direction, so the overlap stays filled.
                     cairo_arc(cr, 60, 68, 6, 0, 2 * kPi);
                     cairo_rectangle(cr, 57, 68, 6, 16);
                     cairo_set_source_rgb(cr, 0.35, 0.2, 0.05);
                     cairo_fill(cr);
                 }) &&
         ok;
    ok = picture(img + "life_heart.png", 140, 140,
                 [](cairo_t* cr) {
                     // Goes from the bottom tip up the left side to the dip at (70, 38), then down
                     // the right side. The right control points mirror the left ones as 140 - x,
                     // so a change on one side needs the same change on the other.
                     cairo_move_to(cr, 70, 126);
                     cairo_curve_to(cr, 10, 84, 4, 50, 18, 30);
                     cairo_curve_to(cr, 34, 8, 62, 14, 70, 38);
                     cairo_curve_to(cr, 78, 14, 106, 8, 122, 30);
                     cairo_curve_to(cr, 136, 50, 130, 84, 70, 126);
                     cairo_close_path(cr);
                     verticalGradient(cr, 10, 126, {1, 0.45, 0.5}, {0.8, 0.05, 0.15});
                     cairo_set_source_rgb(cr, 0.45, 0, 0.05);
                     cairo_set_line_width(cr, 5);
                     cairo_stroke(cr);
                     cairo_arc(cr, 42, 42, 10, 0, 2 * kPi);
                     cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
                     cairo_fill(cr);
                 }) &&
         ok;
    // Sound and music switches: a speaker and a note, struck through when off.
    for (int kind = 0; kind < 4; ++kind) {
        // kind 0 to 3 gives sound_on, sound_off, music_on and music_off.
        const bool music = kind >= 2, off = kind % 2 == 1;
        const std::string name = std::string(music ? "music" : "sound") + (off ? "_off" : "_on");
        ok = picture(img + name + ".png", 140, 100,
                     [&](cairo_t* cr) {
                         buttonFace(cr, 140, 100, off ? Rgb{0.6, 0.6, 0.65} : Rgb{0.25, 0.65, 0.95});
                         // buttonFace ends with its dark outline colour as the source, so white
                         // must be set after it. The speaker, waves and note all rely on this one
                         // call.
                         cairo_set_source_rgb(cr, 1, 1, 1);
                         if (!music) {
                             // Six x, y pairs: a small box at the left that widens into the cone
                             // at x = 76.
                             const double p[] = {44, 36, 58, 36, 76, 20, 76, 80, 58, 64, 44, 64};
                             cairo_move_to(cr, p[0], p[1]);
                             for (int i = 1; i < 6; ++i) cairo_line_to(cr, p[2 * i], p[2 * i + 1]);
                             cairo_close_path(cr);
                             cairo_fill(cr);
                             if (!off)
                                 for (int w = 0; w < 2; ++w) {
                                     // Arcs of radius 12 and 22 spanning about 52 degrees to
                                     // either side of the horizontal. Each is stroked separately,
                                     // since two arcs in one path would be linked by a line.
                                     cairo_arc(cr, 80, 50, 12 + w * 10, -0.9, 0.9);
                                     cairo_set_line_width(cr, 4);
                                     cairo_stroke(cr);
                                 }
                         } else {
                             // Cairo links the two note heads with a line, but it runs out and
                             // back along the same way, encloses no area and does not show in the
                             // fill.
                             cairo_arc(cr, 56, 68, 10, 0, 2 * kPi);
                             cairo_arc(cr, 88, 62, 10, 0, 2 * kPi);
                             cairo_fill(cr);
                             // Both stems and the slanted beam form one open path, from the first
                             // head up, across and down to the second.
                             cairo_move_to(cr, 64, 68);
                             cairo_line_to(cr, 64, 26);
                             cairo_line_to(cr, 96, 20);
                             cairo_line_to(cr, 96, 62);
                             cairo_set_line_width(cr, 5);
                             cairo_stroke(cr);
                         }
                         // The red bar comes last so that it crosses over the white symbol.
                         if (off) {
                             cairo_move_to(cr, 36, 78);
                             cairo_line_to(cr, 104, 18);
                             cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
                             cairo_set_line_width(cr, 8);
                             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                             cairo_stroke(cr);
                         }
                     }) &&
             ok;
    }
    ok = picture(img + "gift_big.png", 300, 300,
                 [](cairo_t* cr) {
                     // The glow fades from alpha 0.9 at radius 20 to 0 at radius 140, the edge of
                     // this circle, so no hard rim shows.
                     cairo_arc(cr, 150, 150, 140, 0, 2 * kPi);  // a glow behind the box
                     cairo_pattern_t* g = cairo_pattern_create_radial(150, 150, 20, 150, 150, 140);
                     cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.9);
                     cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.6, 0);
                     cairo_set_source(cr, g);
                     cairo_fill(cr);
                     // The context holds its own reference to the pattern, so this one is released
                     // here.
                     cairo_pattern_destroy(g);
                     roundRect(cr, 60, 130, 180, 130, 14);
                     verticalGradient(cr, 130, 260, {0.95, 0.35, 0.4}, {0.7, 0.1, 0.2});
                     cairo_new_path(cr);
                     // The lid is wider than the box and overlaps its top by 12 pixels, from 130
                     // to 142, so it must be painted after the box.
                     roundRect(cr, 48, 96, 204, 46, 12);
                     verticalGradient(cr, 96, 142, {1, 0.5, 0.55}, {0.85, 0.2, 0.3});
                     cairo_new_path(cr);
                     cairo_rectangle(cr, 136, 96, 28, 164);
                     verticalGradient(cr, 96, 260, {1, 0.95, 0.5}, {0.95, 0.7, 0.15});
                     cairo_new_path(cr);
                     // The two loops mirror each other around x = 150, the middle of the ribbon,
                     // and start at the lid's top edge.
                     for (int s = -1; s <= 1; s += 2) {  // the bow
                         cairo_move_to(cr, 150, 96);
                         cairo_curve_to(cr, 150 + s * 30, 40, 150 + s * 80, 60, 150 + s * 20, 96);
                         cairo_close_path(cr);
                     }
                     rgb(cr, {1, 0.85, 0.25});
                     cairo_fill(cr);
                 }) &&
         ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialogart OUTDIR\n");
        return 2;
    }
    // Made before drawAll, which adds only the img folder below it. An existing folder is fine, as
    // the result is not checked.
    mkdir(argv[1], 0755);
    // The exit status is 0 when every picture succeeded, 1 when one failed and 2 for wrong
    // arguments.
    return drawAll(argv[1]) ? 0 : 1;
}
