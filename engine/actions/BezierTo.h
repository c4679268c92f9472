// Moves the node along a cubic Bezier curve; control points and the end are
// positions in the parent's space.
#pragma once

#include "engine/actions/BezierBy.h"

namespace eng {

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo() = default;
    BezierConfig _absolute;
};

}  // namespace eng
