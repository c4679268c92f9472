/*
 * Raises the time to the rate; with rate 2, t = 0.5 gives 0.25.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace eng {

float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}

EaseIn* EaseIn::clone() const {
    return createEase<EaseIn>(_inner->clone(), _rate);
}

}  // namespace eng
