/*
 * Moves a node along a curve by adding an offset to a start point on every update. The start point
 * shifts with whatever else moved the node since the last update, so several moves can run
 * together.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace eng {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration, config);
    a->autorelease();
    return a;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    _config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

float BezierBy::bezierAt(float a, float b, float c, float d, float t) {
    // At t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8.
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

void BezierBy::update(float t) {
    if (!_target) return;
    const Vec2 c1 = _config.controlPoint_1, c2 = _config.controlPoint_2, e = _config.endPosition;
    Vec2 offset(bezierAt(0.f, c1.x, c2.x, e.x, t), bezierAt(0.f, c1.y, c2.y, e.y, t));
    if (t == 1.f) offset = e;
    // Stacks with other moves, as MoveBy does.
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + offset;
    _target->setPosition(p);
    // If something else then moves the node by 5, the next update finds that difference and shifts
    // _start by 5.
    _previous = p;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

}  // namespace eng
