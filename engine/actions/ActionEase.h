// Base of the easing wrappers: runs the inner action with its time passed
// through ease(t). Every easing maps 0 to 0 and 1 to exactly 1.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    virtual float ease(float t) const = 0;
    ActionEase* clone() const override { return static_cast<ActionEase*>(Action::clone()); }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;
    ActionInterval* _inner = nullptr;
};

// create() for the easing subclasses.
template <typename T>
T* createEase(ActionInterval* action) {
    if (!action) return nullptr;
    T* e = new T();
    e->initWithAction(action);
    e->autorelease();
    return e;
}

}  // namespace eng
