/*
 * Turns overall progress into a count of inner runs and drives the inner action through start,
 * update and stop for each. _completed counts the finished runs, and _innerRunning records whether
 * a started run still has to be stopped. The inner action is retained on creation and released on
 * destruction.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace eng {
namespace {
// Tolerance in runs, so that float rounding just below a whole number still completes the run.
constexpr float kSlack = 1e-5f;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logLevel(LogLevel::Warn, "Repeat::create: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    r->_inner = action;
    action->retain();
    r->_times = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
    if (_times > 0) {
        _inner->startWithTarget(target);
        _innerRunning = true;
    }
}

void Repeat::update(float t) {
    if (_times == 0) return;
    // Progress in units of inner runs: 2.25 = two runs done, a quarter into the third.
    const float runs = (_duration > 0.f && t < 1.f) ? t * static_cast<float>(_times) : static_cast<float>(_times);
    // One long frame can finish several runs: with 4 runs, t = 0.6 gives 2.4, so two complete here
    // and the third gets 0.4 below.
    while (_completed < _times && runs + kSlack >= static_cast<float>(_completed + 1)) {
        if (!_target) return;
        if (!_innerRunning) {
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
        _inner->update(1.f);
        _innerRunning = false;
        // The final update may have led to a stop already, so the inner action is stopped only
        // while it has a target.
        if (_inner->getTarget()) _inner->stop();
        ++_completed;
        if (_completed < _times && _target) {
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
    }
    if (_completed < _times && _innerRunning && _target) {
        float local = runs - static_cast<float>(_completed);
        // The slack can complete a run slightly early, which leaves local just below 0.
        _inner->update(local < 0.f ? 0.f : local);
    }
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        if (_inner->getTarget()) _inner->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* inner = _inner->clone();
    return inner ? Repeat::create(inner, _times) : nullptr;
}

}  // namespace eng
