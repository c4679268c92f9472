#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace eng {

float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, _rate);
    return 1.f - 0.5f * std::pow(2.f - t, _rate);
}

}  // namespace eng
