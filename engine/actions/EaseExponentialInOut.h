// Exponential at both ends. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action) { return createEase<EaseExponentialInOut>(action); }
    EaseExponentialInOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseExponentialInOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
