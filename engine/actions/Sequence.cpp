/*
 * Plays child actions in order on one shared timeline. Building the sequence fixes each child's
 * start time, and update() turns overall progress into time and walks the children, starting,
 * updating and finishing them as their time comes. The per-child state keeps a finished child from
 * running again until the next startWithTarget().
 */
#include "engine/actions/Sequence.h"

namespace eng {
namespace {
constexpr float kSlack = 1e-6f;
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        // Durations 1, 0 and 2 give starts 0, 1 and 1, and a total of 3.
        s->_starts.push_back(total);
        total += a->getDuration();
    }
    s->_states.assign(s->_actions.size(), State::Idle);
    s->initWithDuration(total);
    s->autorelease();
    return s;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : _actions) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _states.assign(_actions.size(), State::Idle);
}

void Sequence::update(float t) {
    const float now = t * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_states[i] == State::Done) continue;
        FiniteTimeAction* a = _actions[i];
        const float start = _starts[i];
        const float length = a->getDuration();
        // At t = 1 this exit is skipped, so rounding in the summed times cannot leave a last child
        // unrun.
        if (t < 1.f && now + kSlack < start) return;
        if (!_target) return;  // stopped by a callback of an earlier child
        if (_states[i] == State::Idle) {
            a->startWithTarget(_target);
            _states[i] = State::Running;
        }
        if (t >= 1.f || now + kSlack >= start + length) {
            a->update(1.f);
            _states[i] = State::Done;
            if (a->getTarget()) a->stop();
            continue;
        }
        // A zero-length child has already finished in the branch above, so length is not zero
        // here.
        a->update((now - start) / length);
        return;
    }
}

void Sequence::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_states[i] == State::Running) {
            _states[i] = State::Done;
            if (_actions[i]->getTarget()) _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithVector(copies);
}

}  // namespace eng
