/*
 * Shifts a node's colour by signed amounts in proportion to progress. Each update starts again
 * from the colour saved at the start, so rounding does not build up.
 */
#include "engine/actions/TintBy.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->_dr = deltaRed;
    a->_dg = deltaGreen;
    a->_db = deltaBlue;
    a->autorelease();
    return a;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    auto add = [t](uint8_t a, int16_t d) {
        // The wide type keeps the sum intact until it is clamped: 250 with delta 20 at t = 0.5
        // gives 260, stored as 255.
        long v = std::lround(a + d * t);
        return static_cast<uint8_t>(std::clamp<long>(v, 0, 255));
    };
    _target->setColor(Color3B(add(_from.r, _dr), add(_from.g, _dg), add(_from.b, _db)));
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _dr, _dg, _db); }

}  // namespace eng
