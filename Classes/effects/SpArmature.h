// A container node holding one looping skeletal animation at a scale: the
// glow of a special piece and similar decorations.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {
class SkeletonAnimation;
}

namespace KITE_GAME_LIB {

class SpArmature : public eng::Node {
public:
    // Null (logged) when the skeleton or the animation is missing.
    static SpArmature* create(const std::string& skeleton, int animation, float scale);
    static SpArmature* create(const std::string& skeleton, const std::string& animation, float scale);

    eng::SkeletonAnimation* getAnimation() const { return inner_; }

protected:
    SpArmature() = default;
    bool initWith(eng::SkeletonAnimation* inner, float scale);

    eng::SkeletonAnimation* inner_ = nullptr;
};

}  // namespace KITE_GAME_LIB
