/*
 * Describes a piece of a texture and keeps that texture alive with a reference of its own. The
 * shorter create methods fill in defaults and end in the full createWithTexture, whose
 * initWithTexture stores the values. Sprites copy these values out, so a later change to a frame
 * does not reach a sprite already showing it.
 */
#include "engine/sprite/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed, upright piece: no offset, and the full size equals the rectangle's.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return autoreleasedIf(new SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) {
        logLevel(LogLevel::Warn, "SpriteFrame: no texture");
        return false;
    }
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // Both sides must be positive, or the pair is dropped: 64x0 falls back to the rectangle's
    // size. Sheets that give no source size rely on this.
    _originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Without this test the same texture would be retained and released for nothing. The rectangle
    // is left as it is.
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// The copy shares the texture under its own reference; its rectangle and other values can then
// change independently.
SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize); }

}  // namespace eng
