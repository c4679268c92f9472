#include "engine/scene/RenderCache.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

namespace eng {
namespace {

// FNV-1a over the bytes of each value.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    template <typename T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
};

// Feeds a node and its descendants into the hash, depth first. A hidden node adds only its
// visibility flag, so changes beneath it cause no redraw until it is shown again.
void addSubtree(Hasher& hash, const Node* node) {
    hash.add(node->isVisible());
    if (!node->isVisible()) return;
    const AffineTransform t = node->getNodeToParentTransform();
    hash.add(t);
    hash.add(node->getLocalZOrder());
    hash.add(node->getDisplayedOpacity());
    hash.add(node->getDisplayedColor());
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        hash.add(sprite->getTexture());
        // The pointer alone would miss new pixels loaded into the same texture object, so the
        // version goes in as well.
        if (sprite->getTexture()) hash.add(sprite->getTexture()->getVersion());
        hash.add(sprite->getTextureRect());
        hash.add(sprite->isTextureRectRotated());
        hash.add(sprite->isFlippedX());
        hash.add(sprite->isFlippedY());
        hash.add(sprite->getBlendFunc());
    }
    // The child count marks where each level begins, so that moving a node from one parent to
    // another changes the byte sequence.
    hash.add(node->getChildrenCount());
    for (const Node* child : node->getChildren()) {
        hash.add(child);
        addSubtree(hash, child);
    }
}

// The cache's picture holds premultiplied colour; the texture is drawn with
// straight alpha, as every picture of the engine is, so divide it out.
void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Alpha 0 would divide by zero, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap keeps a colour larger than its alpha from wrapping in the byte.
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

}  // namespace

// The area is set only here and is not part of the fingerprint, so code that changed it later
// would also have to call invalidate().
RenderCache* RenderCache::create(const Rect& worldArea) {
    auto* cache = new RenderCache();
    cache->area_ = worldArea;
    cache->autorelease();
    return cache;
}

RenderCache::RenderCache() = default;

RenderCache::~RenderCache() {
    if (finishNumber_) TextureCache::getInstance()->forgetFinish(finishNumber_);
    if (texture_) texture_->release();
}

uint64_t RenderCache::fingerprint(const AffineTransform& toWorld) const {
    Hasher hash;
    AffineTransform linear = toWorld;
    // Translation is cleared before hashing, so a cache that only slides keeps its picture, while
    // scaling or turning it forces a redraw.
    linear.tx = linear.ty = 0;
    hash.add(linear);
    hash.add(getChildrenCount());
    for (const Node* child : getChildren()) {
        hash.add(child);
        addSubtree(hash, child);
    }
    return hash.h;
}

bool RenderCache::redraw(Renderer& renderer, const AffineTransform& toWorld, int width, int height) {
    // Children are drawn relative to the area's lower-left corner, with the
    // cache's translation taken out (the picture is moved by it instead).
    AffineTransform local = toWorld;
    local.tx -= area_.minX();
    local.ty -= area_.minY();
    std::vector<uint8_t> rgba = std::move(spare_);
    spare_.clear();
    const bool drawn = renderer.renderToImage(
        area_.size, width, height,
        [&](Renderer& target) {
            sortAllChildren();
            for (Node* child : getChildren()) child->visit(target, local);
        },
        rgba);
    if (!drawn) {
        logLevel(LogLevel::Warn, "RenderCache: the renderer made no picture; drawing directly");
        return false;
    }
    unpremultiply(rgba);
    Image image;
    if (!image.initWithRawData(width, height, std::move(rgba))) return false;
    // (the picture's pixels move into the texture, not copied)
    if (!texture_) {
        texture_ = new Texture2D();
        if (!texture_->initWithImage(std::move(image))) return false;
        // Drawn one texel per pixel: nearest sampling keeps it exact.
        texture_->setAliasTexParameters();
    } else if (!texture_->initWithImage(std::move(image))) {
        return false;
    }
    if (!texelsAhead_.empty()) renderer.reserveTexelCopy(texture_, std::move(texelsAhead_));
    texelsAhead_.clear();
    drawnAt_ = Vec2(toWorld.tx, toWorld.ty);
    ++redraws_;
    return true;
}

bool RenderCache::pixelSize(const Renderer& renderer, int& width, int& height) const {
    const Size design = renderer.designSize();
    const Size out = renderer.outputSize();
    const float sx = design.width > 0 ? out.width / design.width : 1.f;
    const float sy = design.height > 0 ? out.height / design.height : 1.f;
    width = int(std::lround(area_.size.width * sx));
    height = int(std::lround(area_.size.height * sy));
    return width > 0 && height > 0;
}

RenderCache::Ahead RenderCache::reserveAhead(int width, int height, bool texels) {
    // Taken from the allocator on this (the main) thread, where freed
    // pictures come back to be used again: memory a worker's allocator
    // hands out is new to the process each time, and costs its first write.
    Ahead ahead;
    ahead.width = width;
    ahead.height = height;
    const size_t n = size_t(width) * size_t(height);
    ahead.spare.reserve(n * 4);
    if (texels) ahead.texels.reserve(n);
    return ahead;
}

RenderCache::Ahead RenderCache::writeAhead(Ahead ahead) {
    // Written now (within what was reserved), not at the first redraw: new
    // memory costs most where it is first written.
    const size_t n = size_t(ahead.width) * size_t(ahead.height);
    ahead.spare.resize(n * 4);
    if (ahead.texels.capacity() >= n) ahead.texels.resize(n);
    return ahead;
}

void RenderCache::prepare(Renderer& renderer) {
    int width = 0, height = 0;
    if (!isCaching() || !pixelSize(renderer, width, height) || ahead_.valid()) return;
    if (texture_ && texture_->getPixelsWide() == width && texture_->getPixelsHigh() == height) return;
    // The target is the renderer's (made here, on its thread); the rest is
    // plain memory, made by a worker while the set-up goes on.
    renderer.prepareImageTarget(width, height);
    const bool texels = renderer.copiesTexels();
    try {
        ahead_ = std::async(std::launch::async,
                            [ahead = reserveAhead(width, height, texels)]() mutable { return writeAhead(std::move(ahead)); });
    } catch (const std::exception&) {
        std::promise<Ahead> made;  // no thread to be had: written here
        made.set_value(writeAhead(reserveAhead(width, height, texels)));
        ahead_ = made.get_future();
        return;
    }
    // A process about to fork finishes it first (the child would wait for
    // a thread it does not have).
    finishNumber_ = TextureCache::getInstance()->finishWithPreloads([this] {
        if (ahead_.valid()) ahead_.wait();
    });
}

void RenderCache::takeAhead(int width, int height) {
    if (!ahead_.valid()) return;
    Ahead ahead = ahead_.get();
    if (finishNumber_) TextureCache::getInstance()->forgetFinish(finishNumber_);
    finishNumber_ = 0;
    if (ahead.width != width || ahead.height != height) return;  // (the output changed since)
    // For the redraw that follows at once: its pixels, and the renderer's
    // copy of them once the texture holds them.
    spare_ = std::move(ahead.spare);
    texelsAhead_ = std::move(ahead.texels);
}

void RenderCache::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!isCaching()) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    int width = 0, height = 0;
    if (!pixelSize(renderer, width, height)) return;
    const uint64_t print = fingerprint(toWorld);
    if (!valid_ || print != fingerprint_ || width != width_ || height != height_) {
        takeAhead(width, height);
        valid_ = redraw(renderer, toWorld, width, height);
        fingerprint_ = print;
        width_ = width;
        height_ = height;
        if (!valid_) {
            // No picture (the backend cannot make one): draw as a plain node.
            Node::visit(renderer, parentToWorld);
            return;
        }
    }
    // The picture, moved by however far the cache moved since it was drawn.
    const float dx = toWorld.tx - drawnAt_.x, dy = toWorld.ty - drawnAt_.y;
    const float x0 = area_.minX() + dx, y0 = area_.minY() + dy;
    const float x1 = area_.maxX() + dx, y1 = area_.maxY() + dy;
    // The children carry any opacity the cache cascades to them.
    const Color4B white(255, 255, 255, 255);
    const Vertex quad[4] = {{Vec2(x0, y0), Vec2(0, 1), white},
                            {Vec2(x1, y0), Vec2(1, 1), white},
                            {Vec2(x0, y1), Vec2(0, 0), white},
                            {Vec2(x1, y1), Vec2(1, 0), white}};
    renderer.drawTriangles(texture_, quad, 4, Sprite::kQuadIndices, 6, BlendFunc::alphaNonPremultiplied());
}

}  // namespace eng
