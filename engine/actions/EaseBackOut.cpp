/*
 * Eases along a cubic that climbs to about 1.1 near t = 0.58, then settles back to 1.
 */
#include "engine/actions/EaseBackOut.h"

#include <cmath>

namespace eng {

float EaseBackOut::ease(float t) const {
    t -= 1.f;
    const float overshoot = 1.70158f;
    return t * t * ((overshoot + 1.f) * t + overshoot) + 1.f;
}

EaseBackOut* EaseBackOut::clone() const {
    return createEase<EaseBackOut>(_inner->clone());
}

}  // namespace eng
