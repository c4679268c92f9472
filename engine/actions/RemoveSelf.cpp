/*
 * Detaches the target from its parent on update, asking for cleanup too; without a target it does
 * nothing.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace eng {

RemoveSelf* RemoveSelf::create() {
    auto* a = new RemoveSelf();
    a->autorelease();
    return a;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(); }

}  // namespace eng
