/*
 * Draws per-level statistics as a PNG chart through function pointers bound from cairo at run
 * time. writePlot first asks cairo() for the bound table and returns its stored reason if loading
 * failed. It then paints from back to front, so each layer covers the earlier ones: background,
 * grid, bars, star line with dots, frame and captions. Both series share one plot area, so a full
 * win rate and three stars reach the same height.
 */
#include "Plot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/platform/SharedLibrary.h"

namespace scenario {

namespace {

// cairo is opened by the first chart (see eng::SharedLibrary): every start
// of the host would load it and its libraries for a command few runs use.
// clang-format off
#define SCENARIO_CAIRO_FUNCTIONS(X) \
    X(cairo_arc) X(cairo_create) X(cairo_destroy) X(cairo_fill) \
    X(cairo_image_surface_create) X(cairo_line_to) X(cairo_move_to) X(cairo_paint) \
    X(cairo_rectangle) X(cairo_select_font_face) X(cairo_set_font_size) X(cairo_set_line_width) \
    X(cairo_set_source_rgb) X(cairo_show_text) X(cairo_status_to_string) X(cairo_stroke) \
    X(cairo_surface_destroy) X(cairo_surface_flush) X(cairo_surface_write_to_png) X(cairo_text_extents)
// clang-format on

struct Cairo {
    bool ok = false;
    std::string why;
// decltype only reads the type from cairo.h, so no link-time reference arises. A function missing
// from the list above has no member here and cannot be called through the table.
#define SCENARIO_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
    SCENARIO_CAIRO_FUNCTIONS(SCENARIO_CAIRO_POINTER)
#undef SCENARIO_CAIRO_POINTER
};

// Loads once and keeps the result, failure included, so later calls do not retry. The library
// object is static because the bound pointers must stay usable after the lambda returns.
const Cairo& cairo() {
    static const Cairo loaded = [] {
        static eng::SharedLibrary library({"libcairo.so.2", "libcairo.so"});
        Cairo c;
        c.ok = library.isOpen();
// The && stops binding at the first missing name; the remaining pointers stay null, so callers
// must check ok first.
#define SCENARIO_CAIRO_BIND(name) c.ok = c.ok && library.bind(c.name, #name);
        SCENARIO_CAIRO_FUNCTIONS(SCENARIO_CAIRO_BIND)
#undef SCENARIO_CAIRO_BIND
        if (!c.ok) c.why = "cairo is not available (" + library.error() + ")";
        return c;
    }();
    return loaded;
}

// Draws s with its baseline at y. With x 100, width 40 and bearing 2, alignX 0 starts at 98 so the
// ink begins at 100, 0.5 starts at 79, and 1 at 60. The size must be set before measuring.
void text(cairo_t* cr, double x, double y, const char* s, double size, double alignX) {
    cairo().cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo().cairo_text_extents(cr, s, &ext);
    cairo().cairo_move_to(cr, x - ext.width * alignX - ext.x_bearing * (1 - alignX), y);
    cairo().cairo_show_text(cr, s);
}

}  // namespace

bool writePlot(const std::vector<LevelStats>& levels, const std::string& path, std::string& reason) {
    if (!cairo().ok) {
        reason = cairo().why;
        return false;
    }
    // An empty list counts as one slot, which avoids dividing by zero and yields a chart with axes
    // but no data.
    const int n = std::max<int>(1, static_cast<int>(levels.size()));
    const double left = 70, right = 70, top = 60, bottom = 70;
    // 10 levels get 60 pixels each instead of 90, 30 get 30, and 100 get 14 instead of 9, so long
    // lists widen the image.
    const double slot = std::clamp(900.0 / n, 14.0, 60.0);
    const int width = static_cast<int>(left + right + slot * n);
    const int height = 480;
    const double plotH = height - top - bottom;
    const double plotW = slot * n;

    cairo_surface_t* surface = cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo().cairo_create(surface);
    cairo().cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    cairo().cairo_set_source_rgb(cr, 1, 1, 1);
    cairo().cairo_paint(cr);

    // Grid lines every 25 % (= every 0.75 star on the right axis).
    cairo().cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 4; ++i) {
        // Cairo's y grows downward: i = 0 lies at 410, the bottom, and i = 4 at 60, the top.
        const double y = top + plotH - plotH * i / 4.0;
        cairo().cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo().cairo_move_to(cr, left, y);
        cairo().cairo_line_to(cr, left + plotW, y);
        cairo().cairo_stroke(cr);
        char buf[32];
        cairo().cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
        std::snprintf(buf, sizeof buf, "%d%%", i * 25);
        text(cr, left - 8, y + 4, buf, 12, 1.0);
        cairo().cairo_set_source_rgb(cr, 0.8, 0.5, 0.0);
        std::snprintf(buf, sizeof buf, "%.2f", 3.0 * i / 4.0);
        text(cr, left + plotW + 8, y + 4, buf, 12, 0.0);
    }

    // Win-rate bars.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const LevelStats& s = levels[i];
        const double x = left + slot * i;
        const double h = plotH * s.winRate();
        cairo().cairo_set_source_rgb(cr, 0.3, 0.55, 0.9);
        cairo().cairo_rectangle(cr, x + slot * 0.15, top + plotH - h, slot * 0.7, h);
        cairo().cairo_fill(cr);
        // Narrow slots would run the numbers together: then every fifth level.
        if (slot >= 22 || i == 0 || s.level % 5 == 0) {
            // Up to 40 levels are all numbered (900 / 40 = 22.5). Beyond that, the multiples of
            // five go by level number, not list position.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", s.level);
            cairo().cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            text(cr, x + slot / 2, top + plotH + 18, buf, 11.0, 0.5);
        }
    }

    // Average stars: points joined by a line.
    cairo().cairo_set_source_rgb(cr, 0.9, 0.55, 0.0);
    cairo().cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const double x = left + slot * i + slot / 2;
        const double y = top + plotH - plotH * levels[i].avgStars() / 3.0;
        // The first point must move, or the line would start from the position left by the last
        // label.
        if (i == 0) cairo().cairo_move_to(cr, x, y);
        else cairo().cairo_line_to(cr, x, y);
    }
    cairo().cairo_stroke(cr);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const double x = left + slot * i + slot / 2;
        const double y = top + plotH - plotH * levels[i].avgStars() / 3.0;
        // Filling clears the path, so successive dots are not joined.
        cairo().cairo_arc(cr, x, y, 4.5, 0, 6.2832);
        cairo().cairo_fill(cr);
    }

    // Frame, titles, legend.
    cairo().cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo().cairo_set_line_width(cr, 1.2);
    cairo().cairo_rectangle(cr, left, top, plotW, plotH);
    cairo().cairo_stroke(cr);
    text(cr, width / 2.0, 28, "Bot runs per level: win rate (bars) and average stars (line)", 15, 0.5);
    text(cr, left + plotW / 2, height - 22, "level", 13, 0.5);
    cairo().cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
    text(cr, left, top - 10, "win rate", 12, 0.0);
    cairo().cairo_set_source_rgb(cr, 0.8, 0.5, 0.0);
    text(cr, left + plotW, top - 10, "stars", 12, 1.0);

    cairo().cairo_destroy(cr);
    cairo().cairo_surface_flush(surface);
    // Cairo objects carry earlier errors along, so a failed surface creation also shows up in this
    // status.
    const cairo_status_t st = cairo().cairo_surface_write_to_png(surface, path.c_str());
    // Released before the status check, so both outcomes free the surface.
    cairo().cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        reason = std::string("cannot write ") + path + ": " + cairo().cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace scenario
