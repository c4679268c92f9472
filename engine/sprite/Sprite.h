// A textured rectangle: a whole picture or a rectangle of it (texture
// rectangle in pixels, origin at the texture's top-left, y down), optionally
// flipped, drawn with its blend function and tinted by the node's displayed
// colour and opacity. The content size is the rectangle's size (the untrimmed
// size for trimmed sprite frames). Anchor point defaults to the centre.
//
// Inside a SpriteBatchNode the batch draws the sprite together with its
// siblings; the sprite's own draw is then not used.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite: draws nothing until it gets a texture.
    static Sprite* create();
    // Null (and a log line) when the picture cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in the SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // Keeps the current texture rectangle unless the sprite had no texture,
    // in which case the rectangle becomes the whole texture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }

    // Also sets the content size to the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // A new autoreleased frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setFlipX(bool flipped) { setFlippedX(flipped); }
    void setFlipY(bool flipped) { setFlippedY(flipped); }
    bool isFlipX() const { return _flippedX; }
    bool isFlipY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The sprite's four corners through toWorld with texture coordinates and
    // colour, in the order bottom-left, bottom-right, top-left, top-right.
    // False when there is nothing to draw (no texture, empty rectangle).
    bool buildQuad(const AffineTransform& toWorld, Vertex out[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

    // Index pattern of one quad built by buildQuad: two triangles sharing the
    // bottom-right/top-left diagonal.
    static const int kQuadIndices[6];

protected:
    Sprite();

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    // Lower-left of the drawn rectangle inside the content box (trimmed frames).
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetFromFrame;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::alphaNonPremultiplied();
};

}  // namespace eng
