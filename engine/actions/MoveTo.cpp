/*
 * Turns a fixed end point into a delta when started, then reuses the relative move for the steps
 * between.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    // The delta depends on the node's position, so only the duration can be set here.
    a->ActionInterval::initWithDuration(duration);
    a->_end = position;
    a->autorelease();
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    // Unlike MoveBy, the end point is fixed; land on it exactly.
    if (t == 1.f) {
        _target->setPosition(_end);
        // Keeps a later update from taking this landing for outside movement.
        _previous = _end;
        return;
    }
    MoveBy::update(t);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _end); }

}  // namespace eng
