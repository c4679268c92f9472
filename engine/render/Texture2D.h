// A picture ready to be drawn. The decoded pixels stay with the texture, so a
// backend can (re)create its own copy on demand: a texture outlives any one
// renderer and draws on a window and an offscreen target alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"

namespace eng {

class Texture2D : public Ref {
public:
    // Autoreleased; null when the image is empty.
    static Texture2D* createWithImage(const Image& image);

    bool initWithImage(const Image& image);
    // The same without a copy of the pixels (a picture just decoded).
    bool initWithImage(Image&& image);
    // Replaces the pixels (a label whose text changed); backends notice the
    // new version and upload again.
    bool updateWithImage(const Image& image);

    int getPixelsWide() const { return image_.getWidth(); }
    int getPixelsHigh() const { return image_.getHeight(); }
    // Size in points (content scale 1: one point per pixel).
    Size getContentSize() const { return Size(float(image_.getWidth()), float(image_.getHeight())); }
    const Image& getImage() const { return image_; }

    // Nearest-pixel sampling (digit pictures, pixel art) or smooth sampling.
    void setAliasTexParameters() { antialiased_ = false; }
    void setAntiAliasTexParameters() { antialiased_ = true; }
    bool isAntialiased() const { return antialiased_; }

    // True when every pixel has alpha 255: blending it at full opacity is a copy.
    bool isOpaque() const { return opaque_; }

    // Increases whenever the pixels change.
    uint64_t getVersion() const { return version_; }

    // A backend's own copy of the pixels, keyed by that backend instance's
    // serial number. Handles of renderers that no longer exist are pruned
    // when a new one is stored.
    struct BackendHandle {
        virtual ~BackendHandle() = default;
        // False once the renderer that made it is gone.
        virtual bool alive() const { return true; }
    };
    BackendHandle* backendHandle(uint64_t owner) const;
    void setBackendHandle(uint64_t owner, std::unique_ptr<BackendHandle> handle);

private:
    Image image_;
    bool antialiased_ = true;
    bool opaque_ = false;
    uint64_t version_ = 0;
    std::vector<std::pair<uint64_t, std::unique_ptr<BackendHandle>>> handles_;
};

}  // namespace eng
