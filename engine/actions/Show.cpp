/*
 * Sets its target visible on any update, whatever the progress value.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Show* Show::clone() const { return Show::create(); }

}  // namespace eng
