/*
 * Drives an inner timed action through a curve: the inherited step() measures time and update()
 * hands the eased value on. The inner action is never stepped itself, so its own elapsed time
 * stays at zero.
 */
#include "engine/actions/ActionEase.h"

namespace eng {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    // Balanced by the release in the destructor.
    action->retain();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (t == 1.f) {
        _inner->update(1.f);
        return;
    }
    if (t == 0.f) {
        _inner->update(0.f);
        return;
    }
    _inner->update(ease(t));
}

void ActionEase::stop() {
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

}  // namespace eng
