// Ends slow: t^(1/rate). The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/EaseRateAction.h"

namespace eng {

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate) { return createEase<EaseOut>(action, rate); }
    EaseOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*, float);
};

}  // namespace eng
