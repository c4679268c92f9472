// The one scene of the game. Building it loads the static data and puts the
// root layer (tag 2) in place; nothing replaces it afterwards.
#pragma once

#include "engine/scene/Scene.h"

namespace KITE_GAME_LIB {

class MainStage : public eng::Scene {
public:
    static MainStage* create();
    bool init() override;

protected:
    MainStage() = default;
};

}  // namespace KITE_GAME_LIB
