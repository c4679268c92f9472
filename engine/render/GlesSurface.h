// A GL ES 2 context with the device renderer drawing into it, for the
// desktop: headless on EGL (into the renderer's own framebuffer object), or
// in an SDL window whose GL context is ES 2 (the frame is shown at endFrame).
// On a phone the activity owns the context and libgame makes a GlesRenderer
// on it directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlesRenderer.h"

struct SDL_Window;

namespace eng {

class EglContext;

class GlesSurface : public GlesRenderer {
public:
    // Null (with a log line) when this machine offers no GL ES 2 context.
    static std::unique_ptr<GlesSurface> createHeadless(int width, int height);
    static std::unique_ptr<GlesSurface> createWindow(const std::string& title, int width, int height, bool resizable);
    ~GlesSurface() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    Size outputSize() const override;

    SDL_Window* window() const { return window_; }
    // The window's size in screen units (mouse coordinates); 0 x 0 headless.
    Size windowSize() const;
    // A window's frame is gone once shown: keep a copy for screenshots.
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }

private:
    GlesSurface() = default;

    std::unique_ptr<EglContext> egl_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool keepLastFrame_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
    std::vector<uint8_t> lastFrame_;
};

}  // namespace eng
