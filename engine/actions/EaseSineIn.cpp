/*
 * Follows a quarter cosine turned upside down; t = 0.5 gives about 0.293.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>

namespace eng {

float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * 1.57079632679489661923f);
}

EaseSineIn* EaseSineIn::clone() const {
    return createEase<EaseSineIn>(_inner->clone());
}

}  // namespace eng
