/*
 * Turns the node from the angle read once at the start, so rotation set by other code during the
 * run is overwritten by the next update.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->_delta = deltaDegrees;
    a->autorelease();
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // From 30 degrees with a delta of 90, t = 0.5 gives 75.
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _delta); }

}  // namespace eng
