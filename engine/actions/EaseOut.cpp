/*
 * Takes the root of the time given by the rate; with rate 2, t = 0.25 gives 0.5.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace eng {

float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / _rate);
}

EaseOut* EaseOut::clone() const {
    return createEase<EaseOut>(_inner->clone(), _rate);
}

}  // namespace eng
