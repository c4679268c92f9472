// The one drawing interface every node draws through. A frame is: beginFrame,
// any number of draw calls in painter's order, endFrame. Backends: an SDL2
// window, and an offscreen surface for headless runs and screenshots; both
// receive the same triangles so that a frame looks the same on either.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;
class OffscreenRenderer;

// One vertex in design space (y up); the backend maps design space to pixels.
struct Vertex {
    Vec2 pos;
    Vec2 uv;        // normalised texture coordinates, (0,0) = top-left of the texture
    Color4B color;  // tint and opacity, multiplied with the texel
};

class Renderer {
public:
    Renderer();
    virtual ~Renderer();

    // Design size is mapped onto the full output with independent x and y
    // scale (exact fit: stretched, never letter-boxed).
    virtual void setDesignSize(const Size& design) = 0;
    virtual Size designSize() const = 0;
    virtual Size outputSize() const = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    // texture may be null: the triangles are drawn in their vertex colour.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const BlendFunc& blend) = 0;
    virtual void endFrame() = 0;

    // RGBA8 pixels of the last finished frame, top row first; false when the
    // backend cannot read back.
    virtual bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;

    // Draws `draw` (which calls drawTriangles on the renderer it is given)
    // into an RGBA8 image of width x height pixels, top row first, whose
    // design space is `design` stretched over it, starting from transparent
    // black: the image holds premultiplied colour (what an "over" of the
    // drawn layers leaves on transparency). It has this renderer's look; it
    // may be asked for in the middle of a frame. False when it cannot.
    // The default draws with the engine's software target.
    virtual bool renderToImage(const Size& design, int width, int height, const std::function<void(Renderer&)>& draw,
                               std::vector<uint8_t>& rgba);
    // Makes renderToImage's target of this size now, its memory written
    // once, for a picture about to be drawn (a cache set up with its page),
    // so that its first drawing does not.
    virtual void prepareImageTarget(int width, int height);
    // True when this renderer draws textures from its own copy of their
    // texels in memory (the software filler's ARGB words, one per texel),
    // whose memory can be made ahead and handed over with reserveTexelCopy;
    // false when that copy is made otherwise (a GPU upload).
    virtual bool copiesTexels() const { return false; }
    // Memory (one word per texel, already written) for that copy of the
    // texture, filled when the texture is next drawn; left alone when the
    // renderer keeps no copy, has one of this size already, or it does not fit.
    virtual void reserveTexelCopy(Texture2D* /*texture*/, std::vector<uint32_t>&& /*memory*/) {}

    // Restricts drawing to a rectangle in design space (scroll views); the
    // clip is dropped at the next beginFrame.
    virtual void setClipRect(const Rect& /*design*/) {}
    virtual void clearClipRect() {}

    // Counts of the frame being drawn (or the last one, after endFrame): one
    // draw call per drawTriangles, so a batch node's children cost one call.
    struct FrameStats {
        int drawCalls = 0;
        int triangles = 0;
    };
    const FrameStats& frameStats() const { return stats_; }

protected:
    FrameStats stats_;

private:
    // The default renderToImage's targets, one for each size asked for last
    // (a level's board pictures and its stage picture are of two sizes): a
    // target keeps its own converted copies of the textures drawn into it,
    // which a new target would make again.
    static constexpr size_t kImageTargets = 3;
    std::vector<std::unique_ptr<OffscreenRenderer>> imageTargets_;
    // The target of this size, moved to the front of the list.
    OffscreenRenderer& imageTarget(int width, int height, bool* made = nullptr);
};

}  // namespace eng
