// Calls a function with the node the action runs on.
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _function;
};

}  // namespace eng
