/*
 * Applies the power curve to each half of the time, the second mirrored; with rate 2, t = 0.25
 * gives 0.125.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace eng {

float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, _rate);
    return 1.f - 0.5f * std::pow(2.f - t, _rate);
}

EaseInOut* EaseInOut::clone() const {
    return createEase<EaseInOut>(_inner->clone(), _rate);
}

}  // namespace eng
