// What the window and the offscreen backends share: both draw through an
// SDL_Renderer with SDL_RenderGeometry, so one frame looks the same on either.
//
// Blend functions: the standard SDL modes cover the common GL pairs exactly
// (alpha blend, additive, modulate, multiply, opaque). Other pairs use
// SDL_ComposeCustomBlendMode where the renderer accepts it; SDL's software
// renderer accepts only the standard modes, so there such a pair falls back to
// the nearest standard mode (a destination factor of one -> additive, a
// destination-colour source -> modulate, anything else -> alpha blend;
// premultiplied alpha (one, one-minus-source-alpha) -> alpha blend, which is
// exact for our straight-alpha pictures and for opaque or black colours).
//
// Two quirks of SDL's software renderer are worked around here. It draws
// untextured rectangles with alpha blending whatever the blend mode, so
// untextured triangles are drawn from a 1x1 white texture instead. And it
// turns two triangles that form an upright rectangle into a plain rectangle
// copy, which loses texture coordinates that are turned (rotated sprite
// frames); such triangles get a sub-pixel nudge so they stay triangles.
// Quads that are turned on screen (rotated sprites) are drawn with
// SDL_RenderCopyEx instead, which is several times faster there than SDL's
// triangle rasteriser.
//
// Speed: a single upright untextured rectangle (backgrounds, dimming) is a
// rectangle fill, and a fully opaque texture drawn opaque is a copy rather
// than a blend; both give the same pixels as the general path.
//
// On the offscreen target the engine fills sprite quads itself
// (SoftwareRasterizer.h; any parallelogram with one colour, in the copy, alpha
// and additive modes): SDL's software blitters are slow for scaled copies
// (linear scaling blends through a temporary surface per sprite), tinted or
// faded ones and turned ones. Upright, unscaled, untinted blended quads go by
// their texels' runs (clear runs skipped, opaque ones copied) where they lie
// on whole pixels, with the arithmetic of SDL's blitter for the small ones
// SDL drew before (found by a probe blit at start); between pixels they stay
// with SDL. Smooth textures magnified more than 1.5 times upright (glows)
// take bilinear spans, as SDL scales them; quarter-turned quads read a
// transposed copy of their texture. SDL gets its copy of a texture only when
// it draws it; the filler's copies are one per texture, for every target.
//
// What a frame starts with is drawn late, and only where it shows: the clear,
// an opaque rectangle over the whole target (a page's backdrop colour) and an
// opaque one-texel-per-pixel copy over the whole target (a page's background)
// are each kept pending as the frame's base. A later one of them replaces the
// base; any other drawing first paints it, except the rows that drawing
// copies over itself (a board picture across the whole width). Each full pass
// over the frame costs more than most sprites drawn on it.
//
// Smooth magnified quads (glows) wait in a batch while consecutive ones of
// one texture and blend come, from any number of calls, and are filled
// together (fillSmoothBatch: one pass down the rows, the bilinear texels of
// glows that read the same ones computed once) before anything else is
// drawn: the burst of a cleared board draws one over each cell.
//
// Once the base copy is painted, the rows it shows are remembered, and what
// is drawn over them after: copying the same texels to the same place again
// where nothing was drawn since (the background's cells a level lays over
// the board's empty edge, to hide what falls in) is left out.
//
// Bad input spoils only itself: a texture coordinate outside 0..1 (which SDL
// refuses for a whole call) is pinned to the texture's edge, and a triangle
// naming a missing vertex is dropped; each is logged once per renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

namespace eng {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;

    void setDesignSize(const Size& design) override { design_ = design; }
    Size designSize() const override { return design_; }
    Size outputSize() const override;

    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const BlendFunc& blend) override;
    void endFrame() override;

    bool copiesTexels() const override { return directTarget() != nullptr; }
    void reserveTexelCopy(Texture2D* texture, std::vector<uint32_t>&& memory) override;

    void setClipRect(const Rect& design) override;
    void clearClipRect() override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // True when non-standard blend pairs are drawn exactly.
    bool supportsCustomBlend() const { return customBlend_; }

    // The SDL_BlendMode (as int) used for a blend function on this renderer.
    int blendModeFor(const BlendFunc& blend) const;

    using FlatQuad = eng::FlatQuad;

    // The filler's ARGB copy of a picture's texels can be made ahead, where
    // the game has time (a decode worker), instead of at the texture's first
    // draw. Wanted once a target the filler draws into exists in the process;
    // on a GPU-only process no copy is made.
    static bool fillerCopiesWanted();
    // The copy for RGBA pixels (any thread: it touches nothing shared);
    // empty when they cannot be converted here.
    static std::vector<uint32_t> fillerTexelsFor(const std::vector<uint8_t>& rgba, int width, int height);
    // Hands such a copy to the texture it was made for; false (and nothing
    // kept) when it does not fit the texture's pixels.
    static bool adoptFillerTexels(Texture2D* texture, std::vector<uint32_t>&& argb);

protected:
    SdlRenderer();
    // The ARGB8888 surface this renderer draws into, when the engine may write
    // its pixels itself (the offscreen target); null for a window.
    virtual SDL_Surface* directTarget() const { return nullptr; }
    // Called by a backend once it has made its SDL_Renderer.
    void attach(SDL_Renderer* renderer);
    // Paints what waits to be drawn: the frame's pending base (see above)
    // and the glows batched since; before anything else is drawn or read back.
    void drawPending() {
        drawBaseExcept(0, 0);
        flushBatch();
    }
    void drawBaseNow() { drawBaseExcept(0, 0); }
    void detach();

private:
    // Design points to output pixels (y down). Scaled as x * out / design
    // rather than x * (out / design): the design edges then land exactly on
    // the output edges (720 * (500 / 720) is 499.99997 in float, which SDL
    // truncates to a one-pixel bar), and an output of design size maps
    // every point to itself.
    struct PixelMap {
        float designWidth, designHeight, outWidth, outHeight, top;
        float x(float designX) const {
            return outWidth == designWidth ? designX : float(double(designX) * outWidth / designWidth);
        }
        float y(float designY) const {
            const float down = top - designY;
            return outHeight == designHeight ? down : float(double(down) * outHeight / designHeight);
        }
    };
    PixelMap pixelMap() const;
    // This renderer's record of a texture, brought to its current pixels;
    // false for a texture without pixels.
    bool prepareTexture(Texture2D* texture);
    // SDL's copy of a prepared texture, made or updated now if need be.
    SDL_Texture* sdlTextureOf(Texture2D* texture);
    SDL_Texture* whiteTexture();
    const int* validIndices(const int* indices, int& indexCount, int vertexCount);
    void avoidRectShortcut(const int* indices, int indexCount, int vertexCount);
    bool drawSoftware(Texture2D* texture, SDL_BlendMode triangles, SDL_ScaleMode scale, int vertexCount,
                      const int* indices, int indexCount, SDL_BlendMode requested);
    struct TurnedCopy {
        SDL_Rect src;
        SDL_FRect dst;
        double degrees;
        bool mirrored;
        SDL_Color color;
    };
    bool turnedQuad(const int k[6], Texture2D* texture, TurnedCopy& out) const;
    bool flatQuad(const int k[6], Texture2D* texture, FlatQuad& out) const;
    static bool coversTarget(const FlatQuad& q, int w, int h);
    static bool outsideClip(const FlatQuad& q, const SDL_Rect& clip);
    // The pixel rows [r0, r1) in which q covers every pixel of a target w
    // wide (an upright quad across the whole width); false when none.
    static bool coversRows(const FlatQuad& q, int w, int h, int& r0, int& r1);
    // An opaque copy over the whole target that can stay pending as the base.
    static bool pendingCopyFits(const FlatQuad& q);
    void drawBaseExcept(int r0, int r1);
    void dropBase();
    void flushBatch();
    void dropBatch();
    // Where the frame still shows its base copy as painted (see above).
    void touched(float x0, float y0, float x1, float y1);
    void touchedVertices();
    bool repaintsBase(const FlatQuad& q, Texture2D* texture, const SDL_Rect& clip) const;
    void forgetPainted();
    bool fillUprightRect(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                         const BlendFunc& blend);

    SDL_Texture* white_ = nullptr;
    bool software_ = false;

    SDL_Renderer* renderer_ = nullptr;
    Size design_{720.f, 1280.f};
    bool customBlend_ = false;
    uint64_t serial_;
    // Expires with the renderer, so textures never free an SDL_Texture that
    // SDL_DestroyRenderer already freed.
    std::shared_ptr<int> alive_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> pending_;
    std::vector<int> kept_;
    // The frame's pending base: nothing, a colour, or an opaque copy of a
    // texture (retained while pending).
    enum class Base { None, Fill, Copy };
    Base base_ = Base::None;
    uint32_t basePixel_ = 0;
    FlatQuad baseQuad_{};
    Texture2D* baseTexture_ = nullptr;
    // Smooth magnified quads (glows), consecutive ones of one texture, blend
    // and clip from any number of calls, filled together when anything else
    // is drawn (fillSmoothBatch). The texture is retained while they wait;
    // while a base is pending nothing waits here.
    struct SmoothBatch {
        Texture2D* texture = nullptr;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{0, 0, 0, 0};
        std::vector<FlatQuad> quads;
    };
    SmoothBatch batch_;
    // The base copy as painted this frame (texture retained, its version and
    // quad), and for each pixel row the columns [dirtyFrom_, dirtyTo_)
    // written since (none: from > to): an opaque copy of the same texels to
    // the same place over rows clean there changes nothing, and is left out.
    Texture2D* paintedTexture_ = nullptr;
    uint64_t paintedVersion_ = 0;
    FlatQuad paintedQuad_{};
    std::vector<int> dirtyFrom_, dirtyTo_;
    bool warnedUv_ = false;
    bool warnedIndex_ = false;
};

}  // namespace eng
