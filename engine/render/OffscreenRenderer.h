// Draws into a memory surface through SDL's software renderer: needs no
// display, no video driver and no window, so headless runs, tests and
// benchmarks draw exactly what a window would show.
#pragma once

#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace eng {

class OffscreenRenderer : public SdlRenderer {
public:
    // Output of width x height pixels; the design size defaults to 720 x 1280
    // and is stretched onto it.
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;

    bool isValid() const { return surface_ != nullptr && sdlRenderer() != nullptr; }
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

protected:
    SDL_Surface* directTarget() const override { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    std::vector<uint8_t> row_;  // readPixels' row of converted pixels
};

}  // namespace eng
