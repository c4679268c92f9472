// Calls a function.
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    CallFunc() = default;
    // May be empty, and update() then does nothing; clone() copies it along with whatever it
    // captured.
    std::function<void()> _function;
};

}  // namespace eng
