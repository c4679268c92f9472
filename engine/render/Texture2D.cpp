/*
 * Keeps a picture's pixels, an opacity flag worked out at load, and one handle per renderer. A
 * successful load raises the version but leaves stored handles in place, so a backend has to
 * compare versions to spot a stale copy.
 */
#include "engine/render/Texture2D.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

Texture2D* Texture2D::createWithImage(const Image& image) {
    return autoreleasedIf(new Texture2D(), [&](Texture2D* texture) { return texture->initWithImage(image); });
}

bool Texture2D::initWithImage(const Image& image) {
    Image copy = image;
    // The move selects the overload below; passing copy as an lvalue would call this one again
    // without end.
    return initWithImage(std::move(copy));
}

bool Texture2D::initWithImage(Image&& image) {
    // Checked before anything changes, so a rejected image leaves the old pixels and version
    // intact.
    if (!image.isValid()) {
        logLevel(LogLevel::Warn, "Texture2D: empty image");
        return false;
    }
    image_ = std::move(image);
    ++version_;
    opaque_ = true;
    const auto& px = image_.getData();
    // Alpha is each pixel's fourth byte: indices 3, 7, 11 and so on.
    for (size_t i = 3; i < px.size(); i += 4) {
        if (px[i] != 255) {
            opaque_ = false;
            break;
        }
    }
    return true;
}

bool Texture2D::updateWithImage(const Image& image) { return initWithImage(image); }

Texture2D::BackendHandle* Texture2D::backendHandle(uint64_t owner) const {
    for (const auto& entry : handles_) {
        if (entry.first == owner) return entry.second.get();
    }
    return nullptr;
}

void Texture2D::setBackendHandle(uint64_t owner, std::unique_ptr<BackendHandle> handle) {
    for (size_t i = 0; i < handles_.size();) {
        // The owner's own entry stays even if dead, as it is replaced below. Erasing moves the
        // next entry into slot i, so i advances only otherwise.
        if (handles_[i].first != owner && !handles_[i].second->alive()) {
            handles_.erase(handles_.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (auto& entry : handles_) {
        if (entry.first == owner) {
            // Destroys the previous handle, so pointers backendHandle returned for this owner
            // dangle.
            entry.second = std::move(handle);
            return;
        }
    }
    handles_.emplace_back(owner, std::move(handle));
}

}  // namespace eng
