// Makes the node visible.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

protected:
    Show() = default;
};

}  // namespace eng
