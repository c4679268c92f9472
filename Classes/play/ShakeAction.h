// Shakes its target around the place it had when the action started, more
// strongly as the action goes on, and puts it back there when it stops.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

class ShakeAction : public eng::ActionInterval {
public:
    static ShakeAction* create(float duration, float strength);
    static ShakeAction* createWithStrength(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void stop() override;

    eng::Vec2 startPosition() const { return m_start; }

private:
    float m_fStrengthX = 0.f;
    float m_fStrengthY = 0.f;
    eng::Vec2 m_start;
    eng::Node* m_pShaken = nullptr;
};
