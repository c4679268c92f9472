// Makes the node visible.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;

protected:
    Show() = default;
};

}  // namespace eng
