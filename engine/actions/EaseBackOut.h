// Overshoots the end a little and comes back. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action) { return createEase<EaseBackOut>(action); }
    EaseBackOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseBackOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
