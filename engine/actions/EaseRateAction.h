// Base of the easings with a rate (EaseIn, EaseOut, EaseInOut).
#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }

protected:
    EaseRateAction() = default;
    float _rate = 2.f;
};

template <typename T>
T* createEase(ActionInterval* action, float rate) {
    if (!action) return nullptr;
    T* e = new T();
    e->initWithAction(action, rate);
    e->autorelease();
    return e;
}

}  // namespace eng
