#include "engine/actions/EaseExponentialIn.h"

#include <cmath>

namespace eng {

float EaseExponentialIn::ease(float t) const {
    return std::pow(2.f, 10.f * (t - 1.f));
}

}  // namespace eng
