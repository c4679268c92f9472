/*
 * Eases along four parabolas of equal curvature that meet at 1, the later ones dipping less and
 * less.
 */
#include "engine/actions/EaseBounceOut.h"

#include <cmath>

namespace eng {

float EaseBounceOut::ease(float t) const {
    // 7.5625 is 2.75 squared, so this arc reaches 1 at t = 1/2.75.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounceOut* EaseBounceOut::clone() const {
    return createEase<EaseBounceOut>(_inner->clone());
}

}  // namespace eng
