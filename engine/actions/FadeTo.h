// Changes the node's opacity to a value (0..255).
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace eng {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    // The copy takes the duration and end opacity, not the target or starting opacity.
    FadeTo* clone() const override;
    bool initWithDuration(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t _to = 255;
    // Replaced by the node's current opacity at each start, so a restarted fade begins there.
    uint8_t _from = 255;
};

}  // namespace eng
