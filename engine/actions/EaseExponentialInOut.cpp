/*
 * Joins an exponential rise to its mirror image, each at half height, meeting at 0.5; t = 0.25
 * gives 1/64.
 */
#include "engine/actions/EaseExponentialInOut.h"

#include <cmath>

namespace eng {

float EaseExponentialInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return createEase<EaseExponentialInOut>(_inner->clone());
}

}  // namespace eng
