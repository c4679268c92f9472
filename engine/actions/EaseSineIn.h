// Starts slow along a quarter sine. The end points are exact (the wrapper passes 0 and 1 through).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action) { return createEase<EaseSineIn>(action); }
    EaseSineIn* clone() const override;
    float ease(float t) const override;

protected:
    EaseSineIn() = default;
    template <typename T>
    friend T* createEase(ActionInterval*);
};

}  // namespace eng
