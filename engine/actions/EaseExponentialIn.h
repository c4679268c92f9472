// Exponential start: 2^(10(t-1)), pinned to 0 and 1 at the ends. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action) { return createEase<EaseExponentialIn>(action); }
    EaseExponentialIn* clone() const override;
    float ease(float t) const override;

protected:
    EaseExponentialIn() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
