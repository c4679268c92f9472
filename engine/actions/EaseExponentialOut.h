// Exponential end: 1 - 2^(-10t), pinned to 0 and 1 at the ends. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action) { return createEase<EaseExponentialOut>(action); }
    EaseExponentialOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseExponentialOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
