/*
 * Implements the default renderToImage by running the callback as one complete frame on a software
 * OffscreenRenderer.
 */
#include "engine/render/Renderer.h"

#include "engine/render/OffscreenRenderer.h"

namespace eng {

Renderer::Renderer() = default;
// Defined here because destroying imageTarget_ needs the complete OffscreenRenderer type, which
// the header only declares.
Renderer::~Renderer() = default;

bool Renderer::renderToImage(const Size& design, int width, int height, const std::function<void(Renderer&)>& draw,
                             std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || !draw) return false;
    // A target that failed to initialise reports 0 x 0, so it never matches and the next call
    // builds a new one.
    if (!imageTarget_ || imageTarget_->outputSize().width != float(width) ||
        imageTarget_->outputSize().height != float(height)) {
        // Kept between calls: its textures' converted copies stay with it.
        imageTarget_ = std::make_unique<OffscreenRenderer>(width, height);
    }
    if (!imageTarget_->isValid()) return false;
    imageTarget_->setDesignSize(design);
    imageTarget_->beginFrame(Color4B(0, 0, 0, 0));
    draw(*imageTarget_);
    imageTarget_->endFrame();
    int w = 0, h = 0;
    return imageTarget_->readPixels(w, h, rgba) && w == width && h == height;
}

}  // namespace eng
