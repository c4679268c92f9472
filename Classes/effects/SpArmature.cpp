/*
 * Wraps a looping skeleton in a plain node, so that callers can place and tint the container while
 * the inner node keeps its own scale.
 */
#include "effects/SpArmature.h"

#include "effects/CacheHelper.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace KITE_GAME_LIB {

bool SpArmature::initWith(eng::SkeletonAnimation* inner, float scale) {
    if (!inner || !inner->getCurrent(0) || !init()) return false;
    // Without these two flags, a colour or opacity set on the container would not reach the
    // skeleton.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    inner_ = inner;
    inner_->setScale(scale);
    addChild(inner_);
    return true;
}

SpArmature* SpArmature::create(const std::string& skeleton, int animation, float scale) {
    auto* n = new SpArmature();
    if (!n->initWith(createSpineEffect(skeleton, animation, true), scale)) {
        // Not yet autoreleased, the node has no other owner and must be deleted here.
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

SpArmature* SpArmature::create(const std::string& skeleton, const std::string& animation, float scale) {
    auto* n = new SpArmature();
    if (!n->initWith(createSpineEffect(skeleton, animation, true), scale)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

}  // namespace KITE_GAME_LIB
