// Changes the node's colour to the given one.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace eng {

// Holds the two end colours of a blend, one given at creation and one taken from the node.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B _to;
    // Set in startWithTarget(), so a clone takes its own start colour when it is started.
    Color3B _from;
};

}  // namespace eng
