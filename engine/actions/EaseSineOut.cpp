/*
 * Follows the first quarter of a sine wave; t = 0.5 gives about 0.707.
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>

namespace eng {

float EaseSineOut::ease(float t) const {
    return std::sin(t * 1.57079632679489661923f);
}

EaseSineOut* EaseSineOut::clone() const {
    return createEase<EaseSineOut>(_inner->clone());
}

}  // namespace eng
