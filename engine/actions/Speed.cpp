/*
 * Wraps an action and scales the time passed to it, while the inner action decides when it is
 * done. The wrapper holds a reference to it from create() to destruction.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace eng {

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        logLevel(LogLevel::Warn, "Speed::create: null action");
        return nullptr;
    }
    auto* s = new Speed();
    s->_inner = action;
    action->retain();
    s->_speed = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::step(float dt) {
    // With speed 2, a dt of 0.1 advances the inner action by 0.2.
    if (_target) _inner->step(dt * _speed);
}

void Speed::update(float t) { _inner->update(t); }

void Speed::stop() {
    // An inner action without a target is not stopped again.
    if (_inner->getTarget()) _inner->stop();
    Action::stop();
}

bool Speed::isDone() const { return _inner->isDone(); }

Speed* Speed::clone() const {
    Action* inner = _inner->clone();
    return inner ? Speed::create(inner, _speed) : nullptr;
}

}  // namespace eng
