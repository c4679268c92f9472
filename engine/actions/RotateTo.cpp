/*
 * Turns a node to a fixed angle along the shorter arc. The signed turn is worked out once at the
 * start, and each update interpolates from the start angle.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->_end = degrees;
    a->autorelease();
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.f);
    float delta = std::fmod(_end - _start, 360.f);
    if (delta > 180.f) delta -= 360.f;
    // From 350 to 10 the difference is -340; adding 360 gives a turn of 20.
    if (delta < -180.f) delta += 360.f;
    _delta = delta;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _end); }

}  // namespace eng
