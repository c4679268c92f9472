/*
 * Doubles the eased value with every tenth of the time; t = 0.5 gives 1/32.
 */
#include "engine/actions/EaseExponentialIn.h"

#include <cmath>

namespace eng {

float EaseExponentialIn::ease(float t) const {
    return std::pow(2.f, 10.f * (t - 1.f));
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return createEase<EaseExponentialIn>(_inner->clone());
}

}  // namespace eng
