// Draws through OpenGL ES 2, the device's renderer: on a phone into the GL
// surface the activity made current, on the desktop into an SDL GL window or,
// headless, into a framebuffer object of its own on an EGL context.
//
// It receives the same triangles as the SDL backends and keeps their looks:
// design space is stretched over the whole output (exact fit), the vertex
// colour multiplies the texel, untextured triangles are drawn from a white
// texel, and alpha is accumulated as SDL does (source alpha plus destination
// alpha times one minus source alpha), whatever the colour factors. Every
// blend pair is drawn exactly; there is no fallback.
//
// Batching: consecutive draws with the same texture, blend pair and clip go
// to the GPU as one glDrawArrays, so a frame costs one GL draw per change of
// texture or blend rather than one per sprite. Indices are expanded into the
// batch, which keeps any index count legal on ES 2 (no 32-bit indices).
//
// A GL context must be current on the calling thread for the renderer's whole
// life; textures made by it are freed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class GlesRenderer : public Renderer {
public:
    // Needs a current GL ES 2 context; isValid() says whether the shaders built.
    GlesRenderer();
    ~GlesRenderer() override;

    bool isValid() const { return program_ != 0; }

    // The drawable's size in pixels (the surface, or the window's drawable).
    void setOutputSize(int width, int height);
    // Draws into a texture-backed framebuffer of width x height instead of
    // the current one (headless runs, tests). False when GL refuses it.
    bool useOffscreenTarget(int width, int height);

    void setDesignSize(const Size& design) override { design_ = design; }
    Size designSize() const override { return design_; }
    Size outputSize() const override { return Size(float(width_), float(height_)); }

    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const BlendFunc& blend) override;
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    void setClipRect(const Rect& design) override;
    void clearClipRect() override;

    // Draws into a framebuffer object of its own (GL's own rasterisation,
    // so a cached layer looks as it would drawn directly) and reads it back.
    // (its picture target is its own framebuffer, made when first drawn)
    void prepareImageTarget(int /*width*/, int /*height*/) override {}
    bool renderToImage(const Size& design, int width, int height, const std::function<void(Renderer&)>& draw,
                       std::vector<uint8_t>& rgba) override;

    // GL draws issued for the last frame (batches), beside the draw calls the
    // nodes asked for.
    int glDrawsLastFrame() const { return glDrawsLast_; }

protected:
    // For a subclass that makes its context first and then calls initGl().
    struct DeferGl {};
    explicit GlesRenderer(DeferGl);
    // Builds the shaders and buffers on the current context; false on failure.
    bool initGl();
    // Frees every GL object while the context is still there (a subclass
    // that owns the context calls it before destroying it).
    void releaseGl();

private:
    unsigned textureFor(Texture2D* texture);
    unsigned whiteTexture();
    void flush();
    void bindTarget();

    unsigned program_ = 0;
    int attrPos_ = -1, attrUv_ = -1, attrColor_ = -1;
    int uniScale_ = -1, uniTexture_ = -1;
    unsigned vbo_ = 0;
    unsigned white_ = 0;
    unsigned fbo_ = 0, fboTexture_ = 0;
    // renderToImage's target, kept while its size fits.
    unsigned imageFbo_ = 0, imageTexture_ = 0;
    int imageWidth_ = 0, imageHeight_ = 0;
    bool scissor_ = false;
    int scissorBox_[4] = {0, 0, 0, 0};

    int width_ = 0, height_ = 0;
    Size design_{720.f, 1280.f};
    uint64_t serial_;
    // Expires with the renderer, so textures never free a GL name of a
    // renderer (and context) that is gone.
    std::shared_ptr<int> alive_;

    // The batch being gathered.
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    BlendFunc batchBlend_;
    bool batchOpen_ = false;

    int glDraws_ = 0;
    int glDrawsLast_ = 0;
    bool warnedIndex_ = false;
};

}  // namespace eng
