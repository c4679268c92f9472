/*
 * A fade whose end value is fixed at 0, so a clone needs only the duration.
 */
#include "engine/actions/FadeOut.h"

namespace eng {

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration, 0);
    a->autorelease();
    return a;
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

}  // namespace eng
