// Draws into an SDL window: a hardware renderer where the system has one,
// SDL's software renderer otherwise. The window may be resized freely; the
// design area is stretched onto whatever size it has.
#pragma once

#include <string>

#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace eng {

class SdlWindowRenderer : public SdlRenderer {
public:
    // Needs SDL's video subsystem initialised.
    SdlWindowRenderer(const std::string& title, int width, int height, bool resizable = true);
    ~SdlWindowRenderer() override;

    bool isValid() const { return window_ != nullptr && sdlRenderer() != nullptr; }
    SDL_Window* window() const { return window_; }
    // Window size in screen coordinates (mouse events use these).
    Size windowSize() const;

    // When set, every frame is read back before it is shown, so that
    // readPixels has it (the back buffer is undefined after presenting).
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

private:
    SDL_Window* window_ = nullptr;
    bool keepLastFrame_ = false;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    std::vector<uint8_t> lastFrame_;
};

}  // namespace eng
