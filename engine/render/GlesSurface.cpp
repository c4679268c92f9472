/*
 * Provides GlesRenderer with a GL ES 2 context, either from EGL with an offscreen target or from
 * an SDL window, and tells the two cases apart by whether window_ is set. Both factories create
 * the context, hand it to the surface and then call initGl, returning null if a step fails. With a
 * window, beginFrame adopts the current drawable size, and endFrame copies the pixels if asked and
 * then swaps. readPixels serves that copy for a window and otherwise defers to the base class.
 */
#include "engine/render/GlesSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/EglContext.h"

namespace eng {

std::unique_ptr<GlesSurface> GlesSurface::createHeadless(int width, int height) {
    auto egl = std::make_unique<EglContext>();
    if (!egl->isValid()) {
        logLevel(LogLevel::Error, "GL ES: %s", egl->error().c_str());
        return nullptr;
    }
    std::unique_ptr<GlesSurface> surface(new GlesSurface());
    surface->egl_ = std::move(egl);
    // egl_ is already set, so on failure the unique_ptr's destructor releases the context too.
    if (!surface->initGl() || !surface->useOffscreenTarget(width, height)) return nullptr;
    return surface;
}

std::unique_ptr<GlesSurface> GlesSurface::createWindow(const std::string& title, int width, int height,
                                                       bool resizable) {
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        logLevel(LogLevel::Error, "GL ES window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        logLevel(LogLevel::Error, "GL ES context: %s", SDL_GetError());
        // No GlesSurface owns the window yet, so it has to be destroyed by hand here.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    std::unique_ptr<GlesSurface> surface(new GlesSurface());
    // From here the surface owns both handles, and a failing initGl frees them through the
    // destructor.
    surface->window_ = window;
    surface->glContext_ = context;
    if (!surface->initGl()) return nullptr;
    int w = 0, h = 0;
    // With high DPI allowed, the drawable can be larger than the requested size: 720 x 1280 units
    // at scale 2 give 1440 x 2560 pixels.
    SDL_GL_GetDrawableSize(window, &w, &h);
    surface->setOutputSize(w, h);
    if (const GLubyte* name = glGetString(GL_RENDERER))
        logLevel(LogLevel::Info, "renderer: GL ES on %s", reinterpret_cast<const char*>(name));
    return surface;
}

GlesSurface::~GlesSurface() {
    // The renderer's GL objects go before the context that holds them; the
    // base destructor then finds nothing left to free.
    releaseGl();
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_) SDL_DestroyWindow(window_);
    egl_.reset();
}

Size GlesSurface::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Size(float(w), float(h));
}

Size GlesSurface::outputSize() const {
    // A window is asked afresh, so after a resize this can differ from the size last given to
    // setOutputSize until the next beginFrame.
    if (!window_) return GlesRenderer::outputSize();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Size(float(w), float(h));
}

void GlesSurface::beginFrame(const Color4B& clear) {
    if (window_) {
        // The drawable follows the window when the player resizes it.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        setOutputSize(w, h);
    }
    GlesRenderer::beginFrame(clear);
}

void GlesSurface::endFrame() {
    GlesRenderer::endFrame();
    if (!window_) return;
    // The read must come before the swap, which leaves the back buffer undefined. If it fails, the
    // zeroed size makes readPixels return false instead of serving an older frame.
    if (keepLastFrame_) {
        if (!GlesRenderer::readPixels(lastWidth_, lastHeight_, lastFrame_)) lastWidth_ = lastHeight_ = 0;
    }
    SDL_GL_SwapWindow(window_);
}

bool GlesSurface::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!window_) return GlesRenderer::readPixels(width, height, rgba);
    // The size stays 0 until an endFrame has run with keepLastFrame_ on, so set that before the
    // frame you want. The outputs are left untouched on false.
    if (lastWidth_ <= 0 || lastHeight_ <= 0) return false;
    width = lastWidth_;
    height = lastHeight_;
    rgba = lastFrame_;
    return true;
}

}  // namespace eng
