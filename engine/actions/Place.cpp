/*
 * Sets the target's position in a single update, whatever the progress value; a clone carries the
 * same position.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace eng {

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->_position = position;
    a->autorelease();
    return a;
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

Place* Place::clone() const { return Place::create(_position); }

}  // namespace eng
