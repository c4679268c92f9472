/*
 * Blends a node's colour from the one it has at the start to a fixed target, channel by channel.
 * Nothing is set once the target is gone.
 */
#include "engine/actions/TintTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->_to = Color3B(red, green, blue);
    a->autorelease();
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // Overshooting easings may push t past 1: clamp to the channel range.
    auto mix = [t](uint8_t a, uint8_t b) {
        // From 200 to 100 at t = 0.25 gives 175; from 100 to 200 at t = 1.2 gives 220, past the
        // end colour.
        long v = std::lround(a + (static_cast<float>(b) - a) * t);
        return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to.r, _to.g, _to.b); }

}  // namespace eng
