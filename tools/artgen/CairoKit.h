// What the art tools draw with: colours, the shapes every picture is made of,
// and writing a picture so that a failed run leaves the last good one.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline void rgb(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

inline void polygon(cairo_t* cr, const double* pts, int n) {
    cairo_move_to(cr, pts[0], pts[1]);
    for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[2 * i], pts[2 * i + 1]);
    cairo_close_path(cr);
}

// A regular n-gon of radius r around (cx, cy), its first corner at angle start.
inline void regular(cairo_t* cr, double cx, double cy, double r, int n, double start) {
    for (int i = 0; i < n; ++i) {
        const double a = start + 2 * kPi * i / n;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills the current path with a top-to-bottom gradient and keeps the path.
inline void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// Pictures are written beside their place and renamed over it, so a failed
// run leaves the picture of the last good build.
inline bool save(cairo_surface_t* s, const std::string& path) {
    cairo_surface_flush(s);
    const std::string temp = path + ".tmp";
    if (cairo_surface_write_to_png(s, temp.c_str()) != CAIRO_STATUS_SUCCESS ||
        std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "art tools: cannot write %s\n", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// A w x h picture drawn by draw(cr) and saved to path.
template <typename F>
bool picture(const std::string& path, int w, int h, F draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace art
