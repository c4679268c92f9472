// A node whose children are drawn once into a picture and then shown as that
// one picture, frame after frame, until their look changes. For what stands
// still while a page shows — a level's background and the board's back tiles
// — it turns hundreds of sprites (many of them turned, the slowest case of
// the software target) into a single upright copy.
//
// The cache covers a rectangle of world design space given at creation;
// children are drawn there in world coordinates, at the renderer's own pixel
// scale, with the renderer's own look (Renderer::renderToImage). It notices
// by itself when to draw again: each frame it takes a fingerprint of the
// subtree (transforms, visibility, colour, opacity, z, pictures and their
// versions, texture rectangles, blend functions, children) and of its own
// world transform apart from translation, and redraws when that changed or
// the output size did. A move of the whole cache only moves the picture.
//
// The picture's memory (the target it is drawn in, its pixels, the
// renderer's copy of them) can be made ahead with prepare(), where the page
// is set up, most of it written on a worker thread, so that its first frame
// only draws.
//
// Only alpha-blended content belongs in a cache: the picture holds the
// "over" of its children, which is exact for alpha blending and not for
// additive or other blend pairs.
#pragma once

#include <cstdint>
#include <future>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

class RenderCache : public Node {
public:
    static RenderCache* create(const Rect& worldArea);
    RenderCache();
    ~RenderCache() override;

    // Off: the children are drawn directly every frame (for comparing looks).
    void setCaching(bool on) { caching_ = on; }
    bool isCaching() const { return caching_ && s_everywhere; }
    // The same for every cache of the process (tests, benchmarks, --no-cache).
    static void setCachingEverywhere(bool on) { s_everywhere = on; }
    // Forces a redraw at the next frame.
    void invalidate() { valid_ = false; }
    // How many times the picture was drawn (tests and benchmarks).
    int redrawCount() const { return redraws_; }

    // Makes the picture's memory for this renderer now (see above).
    void prepare(Renderer& renderer);

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    // The picture's size in the renderer's pixels; false when it has none.
    bool pixelSize(const Renderer& renderer, int& width, int& height) const;
    // Memory made by prepare's worker: written zeros, the same whatever the
    // threads' timing; taken by the first redraw of that size.
    struct Ahead {
        int width = 0, height = 0;
        std::vector<uint8_t> spare;     // the picture's pixels
        std::vector<uint32_t> texels;  // the renderer's copy of them (copiesTexels)
    };
    static Ahead reserveAhead(int width, int height, bool texels);
    static Ahead writeAhead(Ahead ahead);
    void takeAhead(int width, int height);
    uint64_t fingerprint(const AffineTransform& toWorld) const;
    bool redraw(Renderer& renderer, const AffineTransform& toWorld, int width, int height);

    Rect area_;
    bool caching_ = true;
    bool valid_ = false;
    uint64_t fingerprint_ = 0;
    int width_ = 0, height_ = 0;
    int redraws_ = 0;
    Vec2 drawnAt_;  // the world translation the picture was drawn with
    Texture2D* texture_ = nullptr;
    std::vector<uint8_t> spare_;         // memory for the next redraw's pixels
    std::vector<uint32_t> texelsAhead_;  // and for the renderer's copy of them
    std::future<Ahead> ahead_;
    int finishNumber_ = 0;  // ahead_'s entry with TextureCache::finishPreloads
    static inline bool s_everywhere = true;
};

}  // namespace eng
