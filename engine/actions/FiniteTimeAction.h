// An action with a known, finite duration in seconds: what sequences,
// spawns and repeats are made of.
#pragma once

#include "engine/actions/Action.h"

namespace eng {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    FiniteTimeAction* clone() const override { return static_cast<FiniteTimeAction*>(Action::clone()); }

protected:
    FiniteTimeAction() = default;
    float _duration = 0.f;
};

}  // namespace eng
