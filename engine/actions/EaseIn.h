// Starts slow: t^rate. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/EaseRateAction.h"

namespace eng {

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate) { return createEase<EaseIn>(action, rate); }
    EaseIn* clone() const override;
    float ease(float t) const override;

protected:
    EaseIn() = default;
    template <typename T>
    friend T* createEase(ActionInterval*, float);
};

}  // namespace eng
