// Runs an action again and again until it is stopped. Time left over when
// the inner action ends carries into the next run, so loops do not drift.
#pragma once

#include "engine/actions/Action.h"

namespace eng {

class ActionInterval;

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    void stop() override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    ActionInterval* _inner = nullptr;
};

}  // namespace eng
