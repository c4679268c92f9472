/*
 * Supplies the default renderToImage, drawing through a short list of offscreen targets kept in
 * order of last use. Drawing and preparing both get their target from imageTarget, so a size
 * prepared earlier is found again unless other sizes have pushed it out.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/OffscreenRenderer.h"

namespace eng {

// Defined here because destroying the unique_ptr list needs the complete OffscreenRenderer type.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

OffscreenRenderer& Renderer::imageTarget(int width, int height, bool* made) {
    // The one used longest ago goes when there are too many.
    auto fits = [&](const std::unique_ptr<OffscreenRenderer>& t) {
        // A target whose construction failed reports 0 x 0, so it never matches and the next
        // request makes another.
        return t->outputSize().width == float(width) && t->outputSize().height == float(height);
    };
    auto found = std::find_if(imageTargets_.begin(), imageTargets_.end(), fits);
    if (made) *made = found == imageTargets_.end();
    if (found == imageTargets_.end()) {
        if (imageTargets_.size() >= kImageTargets) imageTargets_.pop_back();
        imageTargets_.insert(imageTargets_.begin(), std::make_unique<OffscreenRenderer>(width, height));
    } else {
        // Moves only the found entry: A, B, C with C found becomes C, A, B.
        std::rotate(imageTargets_.begin(), found, found + 1);
    }
    return *imageTargets_.front();
}

void Renderer::prepareImageTarget(int width, int height) {
    if (width <= 0 || height <= 0) return;
    bool made = false;
    OffscreenRenderer& target = imageTarget(width, height, &made);
    if (!made || !target.isValid()) return;
    // An empty frame writes every pixel (the clear) of the new memory.
    target.beginFrame(Color4B(0, 0, 0, 0));
    target.endFrame();
}

bool Renderer::renderToImage(const Size& design, int width, int height, const std::function<void(Renderer&)>& draw,
                             std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || !draw) return false;
    OffscreenRenderer& target = imageTarget(width, height);
    if (!target.isValid()) return false;
    // Set on each call, since a reused target still has the previous picture's design size.
    target.setDesignSize(design);
    target.beginFrame(Color4B(0, 0, 0, 0));
    draw(target);
    target.endFrame();
    int w = 0, h = 0;
    return target.readPixels(w, h, rgba) && w == width && h == height;
}

}  // namespace eng
