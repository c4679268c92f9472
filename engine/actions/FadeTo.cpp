/*
 * Fades in a straight line from the opacity read in startWithTarget to the one given at creation,
 * so update relies on the start having run.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration, opacity);
    a->autorelease();
    return a;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    float v = _from + (static_cast<float>(_to) - _from) * t;
    // An easing that overshoots can push v outside 0..255, which would not fit the cast; 127.5
    // rounds to 128.
    _target->setOpacity(static_cast<uint8_t>(std::lround(v < 0 ? 0 : (v > 255 ? 255 : v))));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _to); }

}  // namespace eng
