// The root of what the director shows; sized to the design resolution.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;

protected:
};

}  // namespace eng
