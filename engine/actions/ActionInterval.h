// A timed action: step() adds dt to the elapsed time and calls update(t)
// with t = elapsed / duration, clamped to 1; the last update is exactly 1.
// Game code subclasses it: override startWithTarget (call the base first),
// update(t), and stop (call the base last).
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override { return static_cast<ActionInterval*>(Action::clone()); }
    double getElapsed() const { return _elapsed; }

protected:
    ActionInterval() = default;
    double _elapsed = 0.0;
    bool _finished = false;
};

}  // namespace eng
