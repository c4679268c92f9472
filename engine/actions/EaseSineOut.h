// Ends slow along a quarter sine. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action) { return createEase<EaseSineOut>(action); }
    EaseSineOut* clone() const override;
    float ease(float t) const override;

protected:
    EaseSineOut() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
