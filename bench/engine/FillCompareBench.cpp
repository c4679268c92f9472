// The engine's own fill beside SDL2's software renderer and pixman on the
// same pixels: one frame of the busy sprite scene (2,000 pieces) is recorded
// as the triangles the nodes hand the renderer, then replayed many times on
//   - the engine's offscreen target (what headless runs and tests draw with),
//   - SDL2's software renderer, each quad as SDL's fastest call for it
//     (SDL_RenderCopyExF: scaled and turned copies),
//   - pixman, each quad composited OVER with its affine transform (nearest).
// All three draw into a 720 x 1280 ARGB surface and do the same work: one
// fill of the whole frame with the background colour, then every piece with
// its nearest texels (the scene's magnification stays below the engine's
// smooth threshold, SDL's copies and pixman's filter are nearest), blended
// source-over (SDL's blend on straight alpha, pixman's OVER on premultiplied
// texels: the same values within rounding), faded by the quad's alpha (SDL's
// alpha mod, a solid mask for pixman). FILL_COMPARE_DUMP=DIR writes the
// pictures: engine and pixman differ only on edge pixels, SDL places its
// copies on whole pixels and turns them its own way. The figures that count
// are the ratios: engine time / SDL time and engine time / pixman time,
// printed at the end from this run's medians (or single times); under load,
// interleave the repetitions.
//
//   build/bench/engine/fill_compare_bench --benchmark_repetitions=10 \
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/SpriteScene.h"
#include "engine/core/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SoftwareRasterizer.h"

using namespace eng;
using bench::Motion;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

// One recorded drawTriangles call. Vertices and indices are copies, while the texture is a bare
// pointer that recordFrame retains before the scene goes. Empty indices mean that the call came
// without an index list.
struct Call {
    Texture2D* texture;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    BlendFunc blend;
};

// A renderer that draws nothing and keeps what it is handed. Because beginFrame empties the list,
// calls holds the latest frame only, however many were stepped.
class Recorder : public Renderer {
public:
    std::vector<Call> calls;
    void setDesignSize(const Size&) override {}
    Size designSize() const override { return Size(kWidth, kHeight); }
    Size outputSize() const override { return Size(kWidth, kHeight); }
    void beginFrame(const Color4B&) override { calls.clear(); }
    void drawTriangles(Texture2D* t, const Vertex* v, int n, const int* idx, int ni, const BlendFunc& b) override {
        // The arrays belong to the caller and may change after this call returns, so their
        // contents are copied.
        Call c{t, std::vector<Vertex>(v, v + n), {}, b};
        if (idx) c.indices.assign(idx, idx + ni);
        calls.push_back(std::move(c));
    }
    void endFrame() override {}
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
};

// With FILL_COMPARE_DUMP=DIR each case writes its last frame there, to check
// that the three draw the same picture.
void dump(const char* name, const uint32_t* argb, int pitchPixels) {
    const char* dir = std::getenv("FILL_COMPARE_DUMP");
    if (!dir) return;
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A row in memory may be longer than the picture, so rows are stepped by the pitch,
            // counted in pixels and not bytes.
            const uint32_t p = argb[size_t(y) * size_t(pitchPixels) + size_t(x)];
            uint8_t* o = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            // PngWriter gets bytes in the order R, G, B, A. The pixel 0xFF1E223C becomes 30, 34,
            // 60, 255; alpha is forced to opaque whatever the frame holds.
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p), o[3] = 255;
        }
    PngWriter::write(std::string(dir) + "/" + name + ".png", kWidth, kHeight, rgba);
}

// One frame of the scene after a few frames of motion, as triangles.
std::vector<Call> recordFrame(Motion motion) {
    Recorder rec;
    Director* d = Director::getInstance();
    d->setRenderer(&rec);
    d->runWithScene(bench::buildScene(32, motion));
    // Twenty steps are a third of a second of motion, enough to move the pieces off their starting
    // state.
    for (int k = 0; k < 20; ++k) d->stepFrame(1.f / 60.f);
    // The list is copied out because rec ends with this function. The loop below takes one
    // reference per call, not per texture, so a texture shared by 20 calls gains 20; each fill
    // function gives them back with the same loop at its end.
    std::vector<Call> calls = rec.calls;
    // The textures stay with the cache; the scene goes.
    for (Call& c : calls)
        if (c.texture) c.texture->retain();
    d->reset();
    // The director must let go of rec before it goes out of scope.
    d->setRenderer(nullptr);
    return calls;
}

// A sprite quad: corners 0 (origin), 1 (+a), 2 (+b), as Sprite builds them.
struct Quad {
    Vec2 o, a, b;     // design points, y up
    Vec2 uo, ua, ub;  // normalised texture coordinates
    Color4B color;
};

// Turns each run of six indices into one quad, reading corners 0, 1 and 2 from the first three;
// the fourth corner is implied as o + a + b. With 12 indices k takes 0 and 6, and an incomplete
// tail is dropped. A call without indices gives no quads. The colour of corner 0 stands for the
// whole quad.
std::vector<Quad> quadsOf(const Call& c) {
    std::vector<Quad> out;
    for (size_t k = 0; k + 5 < c.indices.size(); k += 6) {
        const Vertex& v0 = c.vertices[size_t(c.indices[k])];
        const Vertex& v1 = c.vertices[size_t(c.indices[k + 1])];
        const Vertex& v2 = c.vertices[size_t(c.indices[k + 2])];
        out.push_back({v0.pos, v1.pos - v0.pos, v2.pos - v0.pos, v0.uv, v1.uv - v0.uv, v2.uv - v0.uv, v0.color});
    }
    return out;
}

// Replays the recorded calls unchanged through the engine's own target. Recording and creating the
// target happen before the loop, and the optional picture is read back after it, so neither is
// timed.
void engineFill(benchmark::State& state, Motion motion, const char* name) {
    std::vector<Call> calls = recordFrame(motion);
    OffscreenRenderer target(kWidth, kHeight);
    for (auto _ : state) {
        target.beginFrame(Color4B(30, 34, 60, 255));
        for (const Call& c : calls)
            target.drawTriangles(c.texture, c.vertices.data(), int(c.vertices.size()),
                                 c.indices.empty() ? nullptr : c.indices.data(), int(c.indices.size()), c.blend);
        target.endFrame();
    }
    if (std::getenv("FILL_COMPARE_DUMP")) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        target.readPixels(w, h, rgba);
        PngWriter::write(std::string(std::getenv("FILL_COMPARE_DUMP")) + "/engine-" + name + ".png", w, h, rgba);
    }
    for (Call& c : calls)
        if (c.texture) c.texture->release();
}

// Copies a texture's RGBA bytes into a surface of the same pixel format as the frame, before any
// timing starts. The caller frees the surface.
SDL_Surface* argbCopy(Texture2D* t) {
    const Image& img = t->getImage();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.getWidth(), img.getHeight(), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_ConvertPixels(img.getWidth(), img.getHeight(), SDL_PIXELFORMAT_RGBA32, img.getData().data(), img.getWidth() * 4,
                      SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    return s;
}

void sdlFill(benchmark::State& state, Motion motion, const char* name) {
    std::vector<Call> calls = recordFrame(motion);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer draws straight into the surface's pixels without owning it, so the
    // surface must outlive the renderer.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::map<Texture2D*, SDL_Texture*> textures;
    for (const Call& c : calls) {
        // Several calls can share a texture; it is converted and uploaded once.
        if (!c.texture || textures.count(c.texture)) continue;
        SDL_Surface* s = argbCopy(c.texture);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        textures[c.texture] = tex;
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 30, 34, 60, 255);
        SDL_RenderClear(r);
        for (const Call& c : calls) {
            if (!c.texture) continue;  // the background
            SDL_Texture* tex = textures[c.texture];
            const float tw = float(c.texture->getPixelsWide()), th = float(c.texture->getPixelsHigh());
            for (const Quad& q : quadsOf(c)) {
                // SDL wants an upright box and an angle, so the quad is taken apart: edge lengths
                // give the size, and the direction of edge a gives the turn.
                const float w = std::hypot(q.a.x, q.a.y), h = std::hypot(q.b.x, q.b.y);
                const Vec2 centre = q.o + (q.a + q.b) * 0.5f;
                // Design space has y up, while SDL turns clockwise on a screen with y down, hence
                // the minus. An edge a of (0, 32) has an angle of 90 degrees and is passed as -90.
                const double degrees = -std::atan2(q.a.y, q.a.x) * 180.0 / M_PI;
                // Taking the smaller end finds the left and top texel even where the coordinates
                // run backwards. With uo.y = 1, ub.y = -0.5 and a height of 64, the rectangle
                // starts at row 32 and is 32 rows high.
                SDL_Rect src{int(std::lround(std::min(q.uo.x, q.uo.x + q.ua.x) * tw)),
                             int(std::lround(std::min(q.uo.y, q.uo.y + q.ub.y) * th)),
                             int(std::lround(std::fabs(q.ua.x) * tw)), int(std::lround(std::fabs(q.ub.y) * th))};
                // The box is placed around the quad's centre because SDL turns about the middle
                // when no centre is passed. An upright 32 x 32 quad at (100, 200) has its centre
                // at (116, 216), giving x = 100 and y = 1280 - 216 - 16 = 1048.
                SDL_FRect dst{centre.x - w / 2, float(kHeight) - centre.y - h / 2, w, h};
                // Colour and alpha modulation are state of the texture, which many quads share, so
                // they are set again before every copy.
                SDL_SetTextureColorMod(tex, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(tex, q.color.a);
                SDL_RenderCopyExF(r, tex, &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
            }
        }
        // SDL may queue render commands; the flush makes the drawing happen inside the iteration
        // that is timed.
        SDL_RenderFlush(r);
    }
    dump((std::string("sdl-") + name).c_str(), static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4);
    // Textures go before their renderer, since destroying the renderer frees the ones it still
    // has. The surface it draws into goes last.
    for (auto& kv : textures) SDL_DestroyTexture(kv.second);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    for (Call& c : calls)
        if (c.texture) c.texture->release();
}

void pixmanFill(benchmark::State& state, Motion motion, const char* name) {
    std::vector<Call> calls = recordFrame(motion);
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    // The image wraps the vector's memory instead of owning it, so frame must keep its size and
    // outlive dst.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    // pixman composites premultiplied pixels.
    std::map<Texture2D*, std::vector<uint32_t>> pixels;
    for (const Call& c : calls) {
        if (!c.texture || pixels.count(c.texture)) continue;
        const Image& img = c.texture->getImage();
        std::vector<uint32_t> px(size_t(img.getWidth()) * size_t(img.getHeight()));
        const uint8_t* s = img.getData().data();
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t a = s[i * 4 + 3];
            // Each colour is scaled by its alpha with integer division: 200 at alpha 128 becomes
            // 200 * 128 / 255 = 100.
            px[i] =
                (a << 24) | ((s[i * 4] * a / 255) << 16) | ((s[i * 4 + 1] * a / 255) << 8) | (s[i * 4 + 2] * a / 255);
        }
        pixels[c.texture] = std::move(px);
    }
    // pixman colours have 16 bits per channel. Multiplying by 257 maps 0..255 exactly onto
    // 0..65535, so 30 becomes 7710.
    pixman_color_t bg{uint16_t(30 * 257), uint16_t(34 * 257), uint16_t(60 * 257), 0xffff};
    pixman_image_t* fill = pixman_image_create_solid_fill(&bg);
    for (auto _ : state) {
        // SRC overwrites the old pixels, which makes this the clear of the frame.
        pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (const Call& c : calls) {
            if (!c.texture) continue;
            std::vector<uint32_t>& px = pixels[c.texture];
            const int tw = c.texture->getPixelsWide(), th = c.texture->getPixelsHigh();
            for (const Quad& q : quadsOf(c)) {
                // The quad's own texels as a source image, so that nothing
                // outside them shows through the transform.
                const int sx = int(std::lround(std::min(q.uo.x, q.uo.x + q.ua.x) * float(tw)));
                const int sy = int(std::lround(std::min(q.uo.y, q.uo.y + q.ub.y) * float(th)));
                const int sw = int(std::lround(std::fabs(q.ua.x) * float(tw)));
                const int sh = int(std::lround(std::fabs(q.ub.y) * float(th)));
                // No texels are copied: the image starts at texel (sx, sy) and keeps the full
                // texture's row length as its stride. In a texture 64 wide, texel (32, 32) is at
                // offset 32 * 64 + 32 = 2080.
                pixman_image_t* src = pixman_image_create_bits(
                    PIXMAN_a8r8g8b8, sw, sh, px.data() + size_t(sy) * size_t(tw) + size_t(sx), tw * 4);
                // Screen (y down) to texel: invert o + s*a + t*b.
                const double ox = q.o.x, oy = kHeight - q.o.y;
                const double ax = q.a.x, ay = -q.a.y, bx = q.b.x, by = -q.b.y;
                const double det = ax * by - ay * bx;
                pixman_transform_t m;
                // The inverse gives the fractions s and t along a and b, and sw and sh scale them
                // to texels. For an upright 32 x 32 quad with 32 x 32 texels, ax = 32, by = -32
                // and det = -1024, so i00 = 1, i11 = -1 and the other two are 0.
                const double i00 = by / det * sw, i01 = -bx / det * sw;
                const double i10 = -ay / det * sh, i11 = ax / det * sh;
                pixman_transform_init_identity(&m);
                m.matrix[0][0] = pixman_double_to_fixed(i00);
                m.matrix[0][1] = pixman_double_to_fixed(i01);
                // The translation sends the corner o to texel (0, 0). With o at screen (100, 1080)
                // and the factors above, the two offsets are -100 and 1080.
                m.matrix[0][2] = pixman_double_to_fixed(-(i00 * ox + i01 * oy));
                m.matrix[1][0] = pixman_double_to_fixed(i10);
                m.matrix[1][1] = pixman_double_to_fixed(i11);
                m.matrix[1][2] = pixman_double_to_fixed(-(i10 * ox + i11 * oy));
                pixman_image_set_transform(src, &m);
                pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
                pixman_image_t* mask = nullptr;
                // A mask carries the quad's alpha, 128 becoming 32896; opaque quads do without one
                // and skip that extra work.
                if (q.color.a != 255) {
                    pixman_color_t a{0, 0, 0, uint16_t(q.color.a * 257)};
                    mask = pixman_image_create_solid_fill(&a);
                }
                // The area to composite is the box around all four corners, since in a turned quad
                // any of them can be the outermost.
                const float x0 = std::min({q.o.x, q.o.x + q.a.x, q.o.x + q.b.x, q.o.x + q.a.x + q.b.x});
                const float x1 = std::max({q.o.x, q.o.x + q.a.x, q.o.x + q.b.x, q.o.x + q.a.x + q.b.x});
                const float y0 = std::min({q.o.y, q.o.y + q.a.y, q.o.y + q.b.y, q.o.y + q.a.y + q.b.y});
                const float y1 = std::max({q.o.y, q.o.y + q.a.y, q.o.y + q.b.y, q.o.y + q.a.y + q.b.y});
                // The flip to y down makes the highest design y the top row. With y0 = 200 and y1
                // = 232, dy is 1048 and the height 1080 - 1048 = 32. Floor here and ceil below
                // keep partly covered edge pixels inside the box.
                const int dx = int(std::floor(x0)), dy = int(std::floor(kHeight - y1));
                // The source origin is (dx, dy) as well, because the transform expects screen
                // positions. With (0, 0) there, every quad would sample from the wrong place.
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, dx, dy, 0, 0, dx, dy, int(std::ceil(x1)) - dx,
                                         int(std::ceil(kHeight - y0)) - dy);
                if (mask) pixman_image_unref(mask);
                pixman_image_unref(src);
            }
        }
    }
    // The frame's rows follow each other without padding, so the pitch equals the width.
    dump((std::string("pixman-") + name).c_str(), frame.data(), kWidth);
    pixman_image_unref(fill);
    pixman_image_unref(dst);
    for (Call& c : calls)
        if (c.texture) c.texture->release();
}

// Prints each case's median (or single) times as the run ends, then the
// ratios the targets are set on, all from this one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            double& slot = times_[r.run_name.function_name];
            if (median || slot == 0.0) slot = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Target {
            const char* name;
            double sdl, pixman;  // at most this many times their time; 0: none
        };
        const Target targets[] = {{"move_scale", 0.5, 1.0}, {"fading", 0.5, 0.0}, {"rotating", 0.5, 0.5}};
        std::printf("\n%-11s %9s %9s %9s %12s %12s\n", "case", "engine", "SDL", "pixman", "engine/SDL",
                    "engine/pixman");
        for (const Target& t : targets) {
            const double e = times_[std::string("engineFill/") + t.name], s = times_[std::string("sdlFill/") + t.name],
                         p = times_[std::string("pixmanFill/") + t.name];
            if (e == 0.0) continue;
            auto ratio = [&](double other, double target) {
                char buf[48];
                if (other == 0.0) return std::string("-");
                if (target > 0.0) std::snprintf(buf, sizeof buf, "%.2fx (<=%.1f)", e / other, target);
                else std::snprintf(buf, sizeof buf, "%.2fx", e / other);
                return std::string(buf);
            };
            std::printf("%-11s %7.3fms %7.3fms %7.3fms %12s %12s\n", t.name, e, s, p, ratio(s, t.sdl).c_str(),
                        ratio(p, t.pixman).c_str());
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

// FILL_COMPARE_ITERATIONS=N runs every case exactly N frames (for instruction
// counts under callgrind, where timing decides nothing); FILL_COMPARE_SSE2=1
// keeps the engine's spans to SSE2 where the processor has SSSE3.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (const char* sse2 = std::getenv("FILL_COMPARE_SSE2"); sse2 && std::atoi(sse2) != 0) useSsse3Spans(false);
    const char* fixed = std::getenv("FILL_COMPARE_ITERATIONS");
    const struct {
        const char* name;
        Motion motion;
    } cases[] = {
        {"move_scale", Motion::MoveScale}, {"fading", Motion::MoveScaleFade}, {"rotating", Motion::MoveRotate}};
    const struct {
        const char* name;
        void (*fill)(benchmark::State&, Motion, const char*);
    } fills[] = {{"engineFill", engineFill}, {"sdlFill", sdlFill}, {"pixmanFill", pixmanFill}};
    for (const auto& c : cases)
        for (const auto& f : fills) {
            auto* b =
                benchmark::RegisterBenchmark((std::string(f.name) + "/" + c.name).c_str(), f.fill, c.motion, c.name);
            b->Unit(benchmark::kMillisecond);
            if (fixed) b->Iterations(std::max(1, std::atoi(fixed)));
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
