/*
 * Steps an inner interval action and restarts it when it is done, feeding leftover time into the
 * new run. Starts and stops are passed on to the inner action, which is retained on creation and
 * released on destruction.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logLevel(LogLevel::Warn, "RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->_inner = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    _inner->step(dt);
    // The inner step may have stopped this action, so the target is tested again before a restart.
    if (!_target || !_inner->isDone()) return;
    // Read before the restart, while the elapsed time still belongs to the finished run: 1.05 s
    // elapsed of 1 s carries 0.05 s.
    const double carry = _inner->getElapsed() - _inner->getDuration();
    if (_inner->getTarget()) _inner->stop();
    if (!_target) return;
    _inner->startWithTarget(_target);
    // At most one restart per frame: a zero-length body runs once a frame.
    if (carry > 0.0 && _inner->getDuration() > 0.f) _inner->step(static_cast<float>(carry));
}

void RepeatForever::stop() {
    if (_inner->getTarget()) _inner->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* inner = _inner->clone();
    return inner ? RepeatForever::create(inner) : nullptr;
}

}  // namespace eng
