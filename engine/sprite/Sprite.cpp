/*
 * Turns a texture, or a rectangle of one, into a coloured quad and hands it to the renderer. The
 * init methods narrow down to initWithTexture with a rectangle, which fills the shared state
 * through setTexture and then setTextureRect; the sprite-frame path runs setSpriteFrame afterwards
 * to add trimming. That state is the texture, rectangle, rotation flag, offset and content size,
 * and buildQuad reads it afresh on each call, so a setter needs no rebuild step. draw sends the
 * quad itself, while a batch calls buildQuad and gathers the result.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

// Triangles 0,1,2 and 2,1,3 over the corner order of buildQuad. SpriteBatchNode adds a base to
// these numbers, so a change of corner order must be made in both places.
const int Sprite::kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    // Gives back the reference taken in setTexture.
    if (_texture) _texture->release();
}

Sprite* Sprite::create() {
    return autoreleasedIf(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return autoreleasedIf(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    // Set again after Node::init, so the centre anchor holds whatever that call leaves behind.
    _anchorPoint = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logLevel(LogLevel::Warn, "Sprite: cannot load %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        logLevel(LogLevel::Warn, "Sprite: cannot load %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The qualified name calls this class's init directly, so an override in a subclass is not run
    // from here.
    if (!Sprite::init()) return false;
    if (!texture) {
        logLevel(LogLevel::Warn, "Sprite: no texture");
        return false;
    }
    setTexture(texture);
    // Must follow setTexture: on a sprite without a texture that call sets the rectangle to the
    // whole picture, and this one replaces it with the wanted part.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        logLevel(LogLevel::Warn, "Sprite: no sprite frame");
        return false;
    }
    // This first gives the sprite the trimmed size as its content size. setSpriteFrame then runs
    // with the texture already in place and puts in the untrimmed size and the offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logLevel(LogLevel::Warn, "Sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// Holds one reference to the current texture. Setting the same texture returns early and leaves
// both the count and the rectangle alone; null drops the texture, after which buildQuad returns
// false.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    bool hadTexture = _texture != nullptr;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    // A swap between two textures keeps the old rectangle, which suits textures with the same
    // layout. A sprite that had none takes the full picture.
    if (!hadTexture && texture) {
        Size size = texture->getContentSize();
        setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // A failed load leaves the present texture in place.
    if (texture) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle's size is that of the upright picture even when rotated is true; buildQuad swaps
// the sides for the atlas lookup.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    // The trimmed rectangle sits centred in the untrimmed box, moved by the
    // frame's offset.
    _offsetPosition = Vec2(_unflippedOffsetFromFrame.x + (untrimmedSize.width - rect.size.width) * 0.5f,
                           _unflippedOffsetFromFrame.y + (untrimmedSize.height - rect.size.height) * 0.5f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored before setTextureRect, which reads it to work out the position inside the content
    // box.
    _unflippedOffsetFromFrame = frame->getOffset();
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    // Comes last because setTexture may have just set the rectangle to the whole texture.
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logLevel(LogLevel::Warn, "Sprite: no sprite frame named %s", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// The sprite keeps no pointer to the frame it was given, so the description is put together from
// its own fields, with the content size as the untrimmed size.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetFromFrame, _contentSize);
}

// Offset and untrimmed size are not compared: two frames that differ in these alone count as the
// same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect && frame->isRotated() == _rectRotated;
}

// Flipping takes two steps: the rectangle is mirrored inside the content box, and the texture
// coordinates are swapped. The first matters for trimmed frames that sit off centre, the second
// turns the picture itself.
bool Sprite::buildQuad(const AffineTransform& toWorld, Vertex out[4]) const {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return false;
    const float tw = float(_texture->getPixelsWide());
    const float th = float(_texture->getPixelsHigh());
    // Both sizes are divisors below.
    if (tw <= 0 || th <= 0) return false;

    // Corners in content space.
    float x0 = _offsetPosition.x, y0 = _offsetPosition.y;
    // With a content width of 100, a rectangle 60 wide and x0 = 25, the flipped x0 is 100 - 25 -
    // 60 = 15: the left margin of 25 becomes the right margin.
    if (_flippedX) x0 = _contentSize.width - x0 - _rect.size.width;
    if (_flippedY) y0 = _contentSize.height - y0 - _rect.size.height;
    const float x1 = x0 + _rect.size.width, y1 = y0 + _rect.size.height;
    out[0].pos = toWorld.apply(Vec2(x0, y0));
    out[1].pos = toWorld.apply(Vec2(x1, y0));
    out[2].pos = toWorld.apply(Vec2(x0, y1));
    out[3].pos = toWorld.apply(Vec2(x1, y1));

    // Texture coordinates: v grows downward in the picture while y grows
    // upward on screen, so the top corners take the rectangle's top row.
    if (!_rectRotated) {
        // Pixels become fractions of the texture: x = 64 and width 32 in a texture 256 wide give
        // left 0.25 and right 0.375.
        float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.width) / tw;
        float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.height) / th;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        out[0].uv = Vec2(left, bottom);
        out[1].uv = Vec2(right, bottom);
        out[2].uv = Vec2(left, top);
        out[3].uv = Vec2(right, top);
    } else {
        // Stored turned 90 degrees clockwise: the picture's rows run down the
        // atlas columns, so the atlas area is height x width.
        float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.height) / tw;
        float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.width) / th;
        // The picture's horizontal axis runs along v here, so a horizontal flip swaps top and
        // bottom, and a vertical one swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        // The picture's top-left corner lies at the top right of the atlas area and its
        // bottom-left corner at the top left, hence this order.
        out[0].uv = Vec2(left, top);
        out[1].uv = Vec2(left, bottom);
        out[2].uv = Vec2(right, top);
        out[3].uv = Vec2(right, bottom);
    }

    // One colour for all four corners, taken from the displayed values and not from the sprite's
    // own, so it matches what the node tree worked out.
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    for (int i = 0; i < 4; ++i) out[i].color = color;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    // With ordinary alpha blending a fully transparent quad changes nothing on screen. Other blend
    // functions may still alter the target at opacity 0, so those are drawn.
    if (displayedOpacity == 0 && _blendFunc == BlendFunc::alphaNonPremultiplied()) return;
    Vertex quad[4];
    if (!buildQuad(nodeToWorld, quad)) return;
    renderer.drawTriangles(_texture, quad, 4, kQuadIndices, 6, _blendFunc);
}

}  // namespace eng
