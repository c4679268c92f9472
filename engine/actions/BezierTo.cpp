/*
 * Turns a curve given in absolute positions into the relative one its base class runs, each time
 * it starts. The last update sets the end point directly.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace eng {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration, config);
    a->_absolute = config;
    a->autorelease();
    return a;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 s = target->getPosition();
    // Starting at x = 100 with an end at x = 300 gives 200. _absolute stays untouched, so a
    // restart elsewhere and clone() still have the original points.
    _config.controlPoint_1 = _absolute.controlPoint_1 - s;
    _config.controlPoint_2 = _absolute.controlPoint_2 - s;
    _config.endPosition = _absolute.endPosition - s;
}

void BezierTo::update(float t) {
    if (_target && t == 1.f) {
        _target->setPosition(_absolute.endPosition);
        _previous = _absolute.endPosition;
        return;
    }
    BezierBy::update(t);
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _absolute); }

}  // namespace eng
