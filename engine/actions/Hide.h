// Makes the node invisible.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

}  // namespace eng
