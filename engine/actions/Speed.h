// Runs an action faster (speed > 1) or slower (speed < 1).
#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Drives another action at an adjustable rate by scaling the time step handed to it.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    Speed* clone() const override;
    ~Speed() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    // Takes effect from the next step, as the factor is read there.
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    // The pointer is borrowed: retain it to keep it beyond this wrapper.
    Action* getInnerAction() const { return _inner; }

protected:
    Speed() = default;
    Action* _inner = nullptr;
    float _speed = 1.f;
};

}  // namespace eng
