// The jar on the target area: opens when pieces fly to the targets.
#pragma once

#include "engine/scene/Node.h"
#include "play/PlayFx.h"

class JarNode : public eng::Node {
public:
    static JarNode* create();
    void changeState(int state);
    int getState() const { return m_nState; }

private:
    bool initJar();
    PlayFx::FxCharacter* m_pLook = nullptr;
    int m_nState = -1;
};
