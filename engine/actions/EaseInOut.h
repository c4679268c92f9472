// Slow at both ends. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/EaseRateAction.h"

namespace eng {

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate) { return createEase<EaseInOut>(action, rate); }
    EaseInOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseInOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*, float);
};

}  // namespace eng
