/*
 * Draws part of a sprite as a progress bar. The percentage, midpoint, change rate and direction
 * are turned into a visible interval on each axis, as fractions from 0 to 1, and those fractions
 * cut both the corners and the texture coordinates of the sprite's quad. The sprite is retained
 * but not added as a child; it supplies the texture, geometry, colour and blending at draw time.
 */
#include "engine/sprite/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

namespace eng {
namespace {

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

// Shown interval on one axis: length grows with alpha where rate is 1,
// centred on the midpoint and pushed back inside 0..1.
void axisInterval(float mid, float rate, float alpha, bool reverse, float& lo, float& hi) {
    // A rate of 0 keeps the axis full at any percentage. A rate of 0.5 at half progress shows 0.5
    // + 0.25 = 0.75 of it.
    float length = (1.f - rate) + alpha * rate;
    if (reverse && rate > 0.f) {
        // The part that remains is the one away from the midpoint.
        lo = mid - length * 0.5f;
        hi = mid + length * 0.5f;
        // Slides the interval to the edge away from the midpoint. With midpoint 0, rate 1 and a
        // quarter progress, -0.125..0.125 becomes 0.75..1.
        float shift = (mid <= 0.5f) ? (1.f - hi) : -lo;
        lo += shift;
        hi += shift;
    } else {
        lo = mid - length * 0.5f;
        hi = mid + length * 0.5f;
    }
    // Overflow on one side is moved to the other so that the length is kept: the same values
    // without reverse give 0..0.25.
    if (lo < 0.f) {
        hi += -lo;
        lo = 0.f;
    }
    if (hi > 1.f) {
        lo -= hi - 1.f;
        hi = 1.f;
    }
    // Removes what rounding may leave outside the range.
    lo = clamp01(lo);
    hi = clamp01(hi);
}

}  // namespace

ProgressTimer::ProgressTimer() { _anchorPoint = Vec2(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return autoreleasedIf(new ProgressTimer(), [&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    _anchorPoint = Vec2(0.5f, 0.5f);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old sprite is released, in case that release would drop the last
    // reference to the new one.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

// Keeps alpha within 0..1, so an interval cannot grow longer than its axis.
void ProgressTimer::setPercentage(float percentage) { _percentage = std::min(100.f, std::max(0.f, percentage)); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

Rect ProgressTimer::visibleFraction() const {
    float alpha = _percentage / 100.f;
    float x0, x1, y0, y1;
    axisInterval(_midpoint.x, _barChangeRate.x, alpha, _reverse, x0, x1);
    axisInterval(_midpoint.y, _barChangeRate.y, alpha, _reverse, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (!_sprite || !_sprite->getTexture()) return;
    Rect f = visibleFraction();
    if (f.size.width <= 0.f || f.size.height <= 0.f) return;

    Vertex corners[4];  // bottom-left, bottom-right, top-left, top-right
    // Identity leaves the node transform out here, since it is applied once to each cut corner
    // below.
    if (!_sprite->buildQuad(AffineTransform::identity(), corners)) return;
    // Position and texture coordinates are interpolated with the same fractions, so the picture is
    // cropped and not squeezed.
    auto at = [&](float s, float t) {
        Vertex v;
        v.pos = nodeToWorld.apply(
            lerp(lerp(corners[0].pos, corners[1].pos, s), lerp(corners[2].pos, corners[3].pos, s), t));
        v.uv = lerp(lerp(corners[0].uv, corners[1].uv, s), lerp(corners[2].uv, corners[3].uv, s), t);
        return v;
    };
    Vertex quad[4] = {at(f.minX(), f.minY()), at(f.maxX(), f.minY()), at(f.minX(), f.maxY()), at(f.maxX(), f.maxY())};
    const Color3B& own = _displayedColor;
    const Color3B& sc = _sprite->getColor();
    // Channels multiply as fractions of 255: 200 with 128 gives 100.
    Color4B color(uint8_t(own.r * sc.r / 255), uint8_t(own.g * sc.g / 255), uint8_t(own.b * sc.b / 255),
                  uint8_t(displayedOpacity * _sprite->getOpacity() / 255));
    for (Vertex& v : quad) v.color = color;
    // The corners keep the order of buildQuad, so the sprite's own index list fits them.
    renderer.drawTriangles(_sprite->getTexture(), quad, 4, Sprite::kQuadIndices, 6, _sprite->getBlendFunc());
}

}  // namespace eng
