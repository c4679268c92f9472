// Moves the node along a cubic Bezier curve from where it stands; the
// control points and the end are relative to that start.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace eng {

struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;
    static float bezierAt(float a, float b, float c, float d, float t);
    BezierConfig _config;
    Vec2 _start;
    Vec2 _previous;
};

}  // namespace eng
