/*
 * Gives the renderer a memory surface it owns and copies finished pixels out of it as RGBA bytes.
 * The constructor makes the surface first and the SDL renderer on top of it; if either step fails
 * it logs the error and leaves surface_ null, which isValid() and readPixels test.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/SoftwareRasterizer.h"

namespace eng {

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    if (width <= 0 || height <= 0) {
        logLevel(LogLevel::Error, "OffscreenRenderer: bad size %d x %d", width, height);
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        logLevel(LogLevel::Error, "OffscreenRenderer: no surface: %s", SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer) {
        logLevel(LogLevel::Error, "OffscreenRenderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface_);
        // Nulled so that the destructor does not free the surface a second time.
        surface_ = nullptr;
        return;
    }
    attach(renderer);
}

OffscreenRenderer::~OffscreenRenderer() {
    // The SDL renderer draws into the surface, so it goes first. The base destructor detaches
    // again and finds nothing left to destroy.
    detach();
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!surface_) return false;
    // A clear or a smooth batch may still be only recorded; without this the surface would lack
    // it.
    drawPending();
    width = surface_->w;
    height = surface_->h;
    SDL_LockSurface(surface_);
    // Row by row through a small buffer into the caller's, which is then
    // written once (not cleared first, then written).
    bool ok = surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    rgba.clear();
    rgba.reserve(size_t(width) * size_t(height) * 4);
    row_.resize(size_t(width) * 4);
    for (int y = 0; y < height && ok; ++y) {
        // Source rows are stepped by pitch, which may exceed width * 4; the output rows are
        // tightly packed.
        ok = swapRedAndBlue(static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch),
                            row_.data(), size_t(width));
        rgba.insert(rgba.end(), row_.begin(), row_.end());
    }
    if (!ok) {
        // The swap declined or the format differs: the buffer gets its full size and SDL
        // overwrites all of it, including rows already appended.
        rgba.resize(size_t(width) * size_t(height) * 4);
        ok = SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                               SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    }
    SDL_UnlockSurface(surface_);
    return ok;
}

}  // namespace eng
