/*
 * Turns a requested state into an animation: changeState filters the request, records it and
 * starts the matching clip. The happy and jump poses pass a callback that calls changeState again
 * with WITCH_NORMAL. Worried, win and lose pass none, so they stay until another change is
 * accepted.
 */
#include "play/RoleNode.h"

#include "play/PlayRules.h"

using namespace PlayRules;

RoleNode* RoleNode::create() {
    auto* node = new RoleNode();
    if (!node->initRole()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool RoleNode::initRole() {
    if (!eng::Node::init()) return false;
    m_pLook = PlayFx::FxCharacter::create("Redcape", 0.55f);
    addChild(m_pLook);
    changeState(WITCH_JUMP);
    return true;
}

void RoleNode::changeState(int state) {
    if (state < WITCH_HAPPY_LARGE || state > WITCH_NORMAL) return;
    // m_nState is -1 until initRole asks for WITCH_JUMP, so that first change skips the transition
    // check.
    if (m_nState >= 0 && !witchAccepts(m_nState, state)) return;
    m_nState = state;
    auto back = [this]() { changeState(WITCH_NORMAL); };
    switch (state) {
        case WITCH_HAPPY_LARGE: m_pLook->play("happy_large", false, back); break;
        case WITCH_HAPPY_LITTLE: m_pLook->play("happy_little", false, back); break;
        case WITCH_WORRIED: m_pLook->play("jingkong", true); break;
        case WITCH_JUMP: m_pLook->play("jump", false, back); break;
        case WITCH_WIN: m_pLook->play("shengli", true); break;
        case WITCH_LOSE: m_pLook->play("shibai", false); break;
        case WITCH_SLEEP:
            m_pLook->play("sleep_little", false, [this]() {
                // Another state may have taken over before this callback runs; the sleep loop must
                // not replace its clip.
                if (m_nState == WITCH_SLEEP) m_pLook->play("sleep_large", true);
            });
            break;
        case WITCH_NORMAL: m_pLook->play("zhengchang", true); break;
        default: break;
    }
}
