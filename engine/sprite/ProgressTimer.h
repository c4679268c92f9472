// Shows part of a sprite as a bar: percentage 0..100 of the sprite's
// rectangle, growing from the midpoint along the axes whose change rate is 1
// (midpoint (0, y) with rate (1, 0): a horizontal bar growing from the left;
// midpoint (x, 0) with rate (0, 1): a vertical bar growing from the bottom).
// An axis with rate 0 always shows in full. The sprite's own position and
// anchor are ignored: it fills the timer's content box.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Shrinks from the midpoint side instead of growing from it.
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    // The shown part in normalised sprite coordinates (0..1 on both axes).
    Rect visibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    ProgressTimer();

    Sprite* _sprite = nullptr;
    Type _type = Type::Bar;
    float _percentage = 0.f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.f, 1.f};
    bool _reverse = false;
};

}  // namespace eng
