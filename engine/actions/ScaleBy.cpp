/*
 * Scales a node relative to the scale it has when the action starts, using the interpolation
 * inherited from ScaleTo.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace eng {

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration, scaleX, scaleY);
    a->autorelease();
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // _endX/_endY hold the factors.
    _deltaX = _startX * _endX - _startX;
    // Overwrites the deltas the base call set for absolute targets: from 2 with factor 3 the delta
    // is 4, ending at 6.
    _deltaY = _startY * _endY - _startY;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endX, _endY); }

}  // namespace eng
