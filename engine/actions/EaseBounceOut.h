// Lands with bounces, like a dropped ball. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action) { return createEase<EaseBounceOut>(action); }
    EaseBounceOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseBounceOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
