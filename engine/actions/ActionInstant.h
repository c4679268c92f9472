// An action that happens at once: its one step calls update(1).
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }
    ActionInstant* clone() const override { return static_cast<ActionInstant*>(Action::clone()); }

protected:
    ActionInstant() = default;
    bool _done = false;
};

}  // namespace eng
