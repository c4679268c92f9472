/*
 * Drives a jar animation as a chain of states: either opening leads to JAR_OPEN3, which holds for
 * a second, closes and returns to standing. Each step is started by the end of the previous
 * animation or by the timer, and every change passes through changeState, where jarAccepts can
 * refuse it.
 */
#include "play/JarNode.h"

#include "play/PlayRules.h"

using namespace PlayRules;

JarNode* JarNode::create() {
    auto* node = new JarNode();
    if (!node->initJar()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool JarNode::initJar() {
    if (!eng::Node::init()) return false;
    m_pLook = PlayFx::FxCharacter::create("guanzi", 1.f);
    m_pLook->setPosition(0, -30);
    addChild(m_pLook);
    changeState(JAR_STAND);
    return true;
}

void JarNode::changeState(int state) {
    if (state < JAR_STAND || state > JAR_CLOSE) return;
    if (!jarAccepts(m_nState, state)) return;
    m_nState = state;
    switch (state) {
        case JAR_STAND: m_pLook->play("00stand", true); break;
        case JAR_OPEN1: m_pLook->play("01open", false, [this]() { changeState(JAR_OPEN3); }); break;
        case JAR_OPEN2: m_pLook->play("02open", false, [this]() { changeState(JAR_OPEN3); }); break;
        case JAR_OPEN3:
            m_pLook->play("03open", false, [this]() {
                // Dropping a close timer that is still waiting makes the full second count from
                // the latest opening.
                unschedule("jarClose");
                scheduleOnce(
                    [this](float) {
                        // The state may have changed during that second, and then this timer must
                        // not close the jar.
                        if (m_nState == JAR_OPEN3) changeState(JAR_CLOSE);
                    },
                    1.f, "jarClose");
            });
            break;
        case JAR_CLOSE: m_pLook->play("04close", false, [this]() { changeState(JAR_STAND); }); break;
        default: break;
    }
}
