/*
 * Moves the node along a straight path whose start point follows outside changes. startWithTarget
 * records the position, and each update compares the node with the position last written before
 * placing it again.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration, delta);
    a->autorelease();
    return a;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since our last update moves our path too.
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    // If other code now adds 5 to x, the next update shifts _start by 5 as well.
    _previous = p;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _delta); }

}  // namespace eng
