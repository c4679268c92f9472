/*
 * Adds parabolic hops to a straight move. Each update first shifts the start point by whatever
 * else moved the node since the last one, so it stacks with other moves.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration, delta, height, jumps);
    a->autorelease();
    return a;
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    _height = height;
    // Zero or negative counts become one hop.
    _jumps = jumps > 0 ? jumps : 1;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    // Fraction of the current hop; with 2 jumps, t = 0.25 gives 0.5, the top.
    float hop = std::fmod(t * static_cast<float>(_jumps), 1.f);
    if (t == 1.f) hop = 0.f;
    // hop * (1 - hop) peaks at 0.25, so the factor 4 makes the peak equal _height.
    const float lift = _height * 4.f * hop * (1.f - hop);
    _start += _target->getPosition() - _previous;
    Vec2 p(_start.x + _delta.x * t, _start.y + _delta.y * t + lift);
    _target->setPosition(p);
    _previous = p;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

}  // namespace eng
