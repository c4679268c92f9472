/*
 * Creates a window and an SDL renderer for it, hands the renderer to the base class for drawing,
 * and presents each finished frame. When frames are kept, endFrame copies the pixels before
 * presenting and readPixels later serves that copy. After a failed creation there is no renderer
 * and endFrame does nothing.
 */
#include "engine/render/SdlWindowRenderer.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(const std::string& title, int width, int height, bool resizable) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        logLevel(LogLevel::Error, "SdlWindowRenderer: no window: %s", SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        logLevel(LogLevel::Error, "SdlWindowRenderer: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        // Null makes isValid false and keeps the destructor from destroying the window twice.
        window_ = nullptr;
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) logLevel(LogLevel::Info, "renderer: %s", info.name);
    attach(renderer);
}

SdlWindowRenderer::~SdlWindowRenderer() {
    // Comes before the window is destroyed, because the renderer was created for that window.
    detach();
    if (window_) SDL_DestroyWindow(window_);
}

Size SdlWindowRenderer::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Size(float(w), float(h));
}

void SdlWindowRenderer::endFrame() {
    SDL_Renderer* renderer = sdlRenderer();
    if (!renderer) return;
    if (keepLastFrame_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // Tightly packed rows, four bytes a pixel: 800 x 600 output pixels take 1,920,000 bytes.
        lastFrame_.resize(size_t(w) * size_t(h) * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, lastFrame_.data(), w * 4) == 0) {
            lastWidth_ = w;
            lastHeight_ = h;
        } else {
            // Zero sizes make readPixels return false rather than hand out an older frame.
            lastWidth_ = lastHeight_ = 0;
        }
    }
    SDL_RenderPresent(renderer);
}

bool SdlWindowRenderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (lastWidth_ <= 0 || lastHeight_ <= 0) return false;
    width = lastWidth_;
    height = lastHeight_;
    rgba = lastFrame_;
    return true;
}

}  // namespace eng
