// Puts the node at a position at once.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Types.h"

namespace eng {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;
    Vec2 _position;
};

}  // namespace eng
