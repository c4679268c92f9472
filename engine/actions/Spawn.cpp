/*
 * Runs child actions side by side on one target. The longest child sets the total duration, and
 * update() converts overall progress into seconds and then into each child's own progress. A
 * running flag per child marks those still to be finished; update() and stop() both clear it.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace eng {
namespace {
constexpr float kSlack = 1e-6f;
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->_running.assign(s->_actions.size(), false);
    s->initWithDuration(longest);
    s->autorelease();
    return s;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : _actions) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_target) return;
        _actions[i]->startWithTarget(_target);
        _running[i] = true;
    }
}

void Spawn::update(float t) {
    const float now = t * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_running[i]) continue;
        if (!_target) return;
        FiniteTimeAction* a = _actions[i];
        const float length = a->getDuration();
        if (t >= 1.f || now + kSlack >= length) {
            // Cleared before the child's last update, so a stop() made from inside that update
            // does not handle this child a second time.
            _running[i] = false;
            a->update(1.f);
            if (a->getTarget()) a->stop();
        } else {
            // With a total of 4, t = 0.25 is second 1, which puts a child of length 2 at 0.5.
            a->update(now / length);
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_running[i]) {
            _running[i] = false;
            if (_actions[i]->getTarget()) _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithVector(copies);
}

}  // namespace eng
