/*
 * Draws digit strips, atlas pages and button sheets with cairo and hands each back as PNG bytes.
 * The public functions follow one path: create an ARGB32 surface, which starts fully transparent,
 * paint on it, destroy the drawing context, encode the surface through toPng and destroy it. Small
 * helpers only lay down a path, and the caller then picks the colour and fills or strokes it. The
 * page layouts are fixed numbers that the atlas texts in main.cpp repeat, so a shape moved here
 * may need its region moved there.
 */
#include "Pictures.h"

#include <cairo.h>

#include <cmath>

namespace effectgen {

namespace {

// cairo may call this several times for one picture, each time with the next piece of the stream,
// so the bytes are added at the end. The closure is the Bytes that toPng passed in.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

Bytes toPng(cairo_surface_t* s) {
    Bytes out;
    cairo_surface_flush(s);
    cairo_surface_write_to_png_stream(s, appendPng, &out);
    return out;
}

// Lays down a closed path whose corners alternate between the outer and inner radius. The first
// corner points up, since y grows downward and the angle starts at -90 degrees. Five points give
// 10 corners, 36 degrees apart.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2) ? inner : outer;
        double a = -M_PI / 2 + i * M_PI / points;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace

Bytes digitStrip(int cellW, int cellH, int advance, Rgb fill, Rgb outline) {
    const char* glyphs = "0123456789:";
    const int cells = 11;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellW * cells, cellH);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, cellH * 0.9);
    // The widest a glyph may be. A cell 35 wide with advance 18 gives min(35, 20) - 2 = 18; a cell
    // 13 wide with advance 12 gives min(13, 14) - 2 = 11, so the cell sets the limit there.
    double want = std::min<double>(cellW, advance + 2.0) - 2.0;
    for (int i = 0; i < cells; ++i) {
        char text[2] = {glyphs[i], 0};
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text, &ext);
        // Glyphs are only shrunk, never enlarged, and each axis by itself. The max(1.0, ...) keeps
        // a glyph without height from dividing by zero.
        double sx = ext.width > want ? want / ext.width : 1.0;
        double sy = (cellH - 3.0) / std::max(1.0, ext.height);
        if (sy > 1.0) sy = 1.0;
        cairo_save(cr);
        cairo_translate(cr, i * cellW + cellW / 2.0, cellH / 2.0);
        cairo_scale(cr, sx, sy);
        // The bearings place the ink box relative to the text origin, so this start point puts the
        // middle of the ink on the cell centre.
        cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), -(ext.y_bearing + ext.height / 2));
        cairo_text_path(cr, text);
        // cairo keeps the path in device space, so the squeezed shape survives the restore while
        // the pen and the gradient go back to plain pixels. Stroking before the restore would
        // squeeze the outline too.
        cairo_restore(cr);
        cairo_set_source_rgb(cr, outline.r, outline.g, outline.b);
        // The fill drawn later covers the inner half of this line, so only the outer half stays
        // visible. A cell 53 high gets a width of about 3.8; below a height of 21 the minimum of
        // 1.5 applies.
        cairo_set_line_width(cr, std::max(1.5, cellH / 14.0));
        cairo_stroke_preserve(cr);
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, cellH);
        cairo_pattern_add_color_stop_rgb(grad, 0, std::min(1.0, fill.r + 0.35), std::min(1.0, fill.g + 0.35),
                                         std::min(1.0, fill.b + 0.35));
        cairo_pattern_add_color_stop_rgb(grad, 1, fill.r, fill.g, fill.b);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
    }
    cairo_destroy(cr);
    Bytes png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

Bytes effectPage(Rgb tint, const std::string& title) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_t* cr = cairo_create(s);

    // glow: a soft white-to-tint disc
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
    // A gradient continues outward with its last stop, which is transparent here, so the corners
    // of the 64 pixel square stay clear.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, tint.r, tint.g, tint.b, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, tint.r, tint.g, tint.b, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, 64, 64);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // ring
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_arc(cr, 96, 32, 24, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The thinner stroke on the same circle leaves a white edge of (6 - 3) / 2 = 1.5 pixels on
    // both sides of the tint.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, 1);
    cairo_arc(cr, 96, 32, 24, 0, 2 * M_PI);
    cairo_stroke(cr);

    // star
    star(cr, 160, 33, 29, 12, 5);
    cairo_set_source_rgb(cr, 1, 0.92, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.35, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // spark: a bright streak
    cairo_pattern_t* sp = cairo_pattern_create_linear(192, 0, 256, 0);
    cairo_pattern_add_color_stop_rgba(sp, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(sp, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(sp, 1, 1, 1, 1, 0);
    cairo_set_source(cr, sp);
    cairo_rectangle(cr, 192, 26, 64, 12);
    cairo_fill(cr);
    cairo_pattern_destroy(sp);

    // body: a round character with eyes, in the tint
    cairo_arc(cr, 64, 132, 56, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, tint.r * 0.4, tint.g * 0.4, tint.b * 0.4);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int e = 0; e < 2; ++e) {
        double ex = 44 + e * 40;
        cairo_arc(cr, ex, 120, 12, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, ex + 3, 122, 6, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_fill(cr);
    }
    // With y downward these angles run along the lower part of the circle, which makes a smile.
    // The source is still the dark colour of the pupils.
    cairo_arc(cr, 64, 150, 16, 0.15 * M_PI, 0.85 * M_PI);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    // title text
    if (!title.empty()) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 40);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, title.c_str(), &ext);
        // Long titles are made narrower but not lower. 244 leaves 6 pixels at each end of the
        // strip, and the outline takes 3 of them.
        double sx = ext.width > 244 ? 244 / ext.width : 1.0;
        cairo_save(cr);
        cairo_translate(cr, 128, 224);
        cairo_scale(cr, sx, 1);
        cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), -(ext.y_bearing + ext.height / 2));
        cairo_text_path(cr, title.c_str());
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.25, 0.08, 0.02);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 0.85, 0.2);
        cairo_fill(cr);
    }

    cairo_destroy(cr);
    Bytes png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

Bytes particleDot() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    Bytes png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

}  // namespace effectgen

namespace effectgen {

namespace {
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path the first arc would be joined by a line to a point left from earlier
    // drawing. The arcs run clockwise from the top right, and cairo_arc adds the straight sides
    // between them. The radius must not exceed half of the shorter side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Lays down one of eight shapes around (cx, cy), so kind 9 gives the same star as kind 1. The
// cross is two open lines without any area, so the caller has to stroke that one and fill the
// others.
void symbol(cairo_t* cr, int kind, double cx, double cy, double s) {
    switch (kind % 8) {
        case 0: cairo_arc(cr, cx, cy, s, 0, 2 * M_PI); break;  // dot
        case 1: star(cr, cx, cy, s * 1.2, s * 0.5, 5); break;
        case 2:  // triangle (play)
            cairo_move_to(cr, cx - s * 0.7, cy - s);
            cairo_line_to(cr, cx + s, cy);
            cairo_line_to(cr, cx - s * 0.7, cy + s);
            cairo_close_path(cr);
            break;
        case 3: cairo_rectangle(cr, cx - s * 0.8, cy - s * 0.8, s * 1.6, s * 1.6); break;  // square
        case 4:                                                                            // plus
            cairo_rectangle(cr, cx - s, cy - s * 0.3, s * 2, s * 0.6);
            cairo_rectangle(cr, cx - s * 0.3, cy - s, s * 0.6, s * 2);
            break;
        case 5:  // diamond
            cairo_move_to(cr, cx, cy - s);
            cairo_line_to(cr, cx + s, cy);
            cairo_line_to(cr, cx, cy + s);
            cairo_line_to(cr, cx - s, cy);
            cairo_close_path(cr);
            break;
        case 6:  // heart
            cairo_move_to(cr, cx, cy + s);
            cairo_curve_to(cr, cx - s * 1.6, cy - s * 0.2, cx - s * 0.6, cy - s * 1.4, cx, cy - s * 0.4);
            cairo_curve_to(cr, cx + s * 0.6, cy - s * 1.4, cx + s * 1.6, cy - s * 0.2, cx, cy + s);
            cairo_close_path(cr);
            break;
        default:  // cross (close)
            cairo_move_to(cr, cx - s, cy - s);
            cairo_line_to(cr, cx + s, cy + s);
            cairo_move_to(cr, cx + s, cy - s);
            cairo_line_to(cr, cx - s, cy + s);
            break;
    }
}
}  // namespace

Bytes bossPage() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
    cairo_t* cr = cairo_create(s);

    cairo_pattern_t* g = cairo_pattern_create_radial(64, 64, 0, 64, 64, 62);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.55, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.55, 0.3, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, 128, 128);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.95);
    cairo_arc(cr, 192, 64, 50, 0, 2 * M_PI);
    cairo_stroke(cr);

    star(cr, 320, 66, 58, 24, 5);
    cairo_set_source_rgb(cr, 1, 0.92, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.35, 0.05);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    // body: a grey wolf's head in a pale rim, dark-outlined so it stands out
    // on the night sky behind the board
    const double cx = 120, cy = 128 + 132;
    // The sign of dir mirrors the ear around cx. The ears are painted before the head so that its
    // disc covers their roots. Their tips at cy - 118 reach y 142, still inside the body region,
    // which starts at 128.
    auto ear = [&](double dir) {
        cairo_move_to(cr, cx + dir * 30, cy - 70);
        cairo_line_to(cr, cx + dir * 88, cy - 118);
        cairo_line_to(cr, cx + dir * 86, cy - 30);
        cairo_close_path(cr);
    };
    for (double dir : {-1.0, 1.0}) {
        ear(dir);
        cairo_set_source_rgb(cr, 0.42, 0.42, 0.48);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, 88, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 0.93, 0.6);
    // Three layers share the circle of radius 88: this stroke covers 81 to 95, the fill hides it
    // up to 88, and the dark line covers 85 to 91. The rim that remains is the band from 91 to 95,
    // so the order matters.
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.62);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // muzzle
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 38);
    // Flattens the circle to an ellipse reaching 52 sideways and 36.4 up and down. The restore
    // comes before the stroke so that the line keeps an even width.
    cairo_scale(cr, 1.0, 0.7);
    cairo_arc(cr, 0, 0, 52, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // eyes under angry brows
    for (double dir : {-1.0, 1.0}) {
        cairo_arc(cr, cx + dir * 36, cy - 22, 16, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 0.85, 0.1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_arc(cr, cx + dir * 33, cy - 20, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, cx + dir * 14, cy - 38);
        cairo_line_to(cr, cx + dir * 58, cy - 52);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    // nose, mouth and fangs
    cairo_arc(cr, cx, cy + 18, 12, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_fill(cr);
    // Stroked in the colour still set for the nose, and before the fangs, which lie over the
    // mouth.
    cairo_move_to(cr, cx - 34, cy + 48);
    cairo_curve_to(cr, cx - 12, cy + 62, cx + 12, cy + 62, cx + 34, cy + 48);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (double dir : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + dir * 26, cy + 52);
        cairo_line_to(cr, cx + dir * 18, cy + 74);
        cairo_line_to(cr, cx + dir * 12, cy + 56);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }

    cairo_destroy(cr);
    Bytes png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

// Look k sits in column k % 4 and row k / 4, so look 5 starts at (128, 64). The symbol follows k %
// 8, the order of the colour channels k % 3. writeActorSource in main.cpp cuts the sheet on the
// same grid, so both have to change together.
Bytes uiSheet(Rgb base) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
    cairo_t* cr = cairo_create(s);
    for (int k = 0; k < 32; ++k) {
        double x = (k % 4) * 128.0, y = (k / 4) * 64.0;
        // (k * 5) % 4 equals k % 4, so the columns get 0.75, 0.83, 0.92 and 1 times the base
        // colour.
        double shade = 0.75 + 0.25 * ((k * 5) % 4) / 3.0;
        Rgb c{base.r * shade, base.g * shade, base.b * shade};
        if (k % 3 == 1) c = {c.g, c.b, c.r};
        if (k % 3 == 2) c = {c.b, c.r, c.g};
        roundedRect(cr, x + 4, y + 4, 120, 56, 14);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 64);
        cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r + 0.3), std::min(1.0, c.g + 0.3),
                                         std::min(1.0, c.b + 0.3));
        cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.8, c.g * 0.8, c.b * 0.8);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgb(cr, c.r * 0.35, c.g * 0.35, c.b * 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        if (k == 31) continue;  // the last look is a plain panel
        symbol(cr, k, x + 64, y + 32, 16);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 5);
        // Looks 7, 15 and 23 carry the cross, whose open lines show only when stroked.
        if (k % 8 == 7) cairo_stroke(cr);
        else cairo_fill(cr);
    }
    cairo_destroy(cr);
    Bytes png = toPng(s);
    cairo_surface_destroy(s);
    return png;
}

}  // namespace effectgen
