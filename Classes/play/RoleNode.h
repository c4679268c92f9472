// The witch beside the board on levels without a boss: her pose follows the
// game (combos, few moves left, idleness, win, defeat).
#pragma once

#include "engine/scene/Node.h"
#include "play/PlayFx.h"

class RoleNode : public eng::Node {
public:
    static RoleNode* create();
    // Ignored for the current state and once she has won.
    void changeState(int state);
    int getState() const { return m_nState; }

private:
    bool initRole();
    PlayFx::FxCharacter* m_pLook = nullptr;
    int m_nState = -1;
};
