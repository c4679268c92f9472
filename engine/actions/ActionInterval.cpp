#include "engine/actions/ActionInterval.h"

namespace eng {
namespace {
// Elapsed time is a sum of float frame times; this slack makes a 1 s action
// end on the 60th frame at 60 fps instead of the 61st.
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration > 0.f ? duration : 0.f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _finished = false;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    if (_elapsed + kTimeSlack >= _duration) {
        _finished = true;
        update(1.f);
        return;
    }
    float t = static_cast<float>(_elapsed / _duration);
    update(t < 0.f ? 0.f : t);
}

bool ActionInterval::isDone() const { return _finished; }

}  // namespace eng
