/*
 * Halves the remaining gap to 1 with every tenth of the time; t = 0.1 gives 0.5.
 */
#include "engine/actions/EaseExponentialOut.h"

#include <cmath>

namespace eng {

float EaseExponentialOut::ease(float t) const {
    return 1.f - std::pow(2.f, -10.f * t);
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return createEase<EaseExponentialOut>(_inner->clone());
}

}  // namespace eng
