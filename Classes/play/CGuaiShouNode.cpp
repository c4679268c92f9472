/*
 * Keeps a creature on one of the board cells whose layer 2 holds 4, lets it take hits and moves it
 * between those cells. setGuaishou has to run first, since it fills the cell list that position
 * checks and moves index into. Hits lower the shared counter NUM_AIM_MONSTER, and the one that
 * brings it to zero starts the death. A move requested during the hurt animation waits for that
 * animation to end.
 */
#include "play/CGuaiShouNode.h"

#include "board/CGameMap.h"
#include "engine/actions/Actions.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayRules.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

CGuaiShouNode* CGuaiShouNode::create(int count) {
    auto* node = new CGuaiShouNode();
    if (!node->initWith(count)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CGuaiShouNode::initWith(int count) {
    if (!eng::Node::init()) return false;
    m_nCount = count;
    m_pLook = PlayFx::FxCharacter::create("monster", 0.5f);
    addChild(m_pLook);
    // The fades run on this node while the picture is its child, so without cascading the child
    // would stay fully opaque.
    setCascadeOpacityEnabled(true);
    return true;
}

// Gives 0 when no cell was collected, which is also a valid row, so the result alone does not
// prove a position.
int CGuaiShouNode::currentRow() const { return m_cells.empty() ? 0 : m_cells[m_nIndex].row; }
int CGuaiShouNode::currentCol() const { return m_cells.empty() ? 0 : m_cells[m_nIndex].col; }

void CGuaiShouNode::setGuaishou() {
    m_cells.clear();
    CGameMap* map = PlayContext::map();
    if (!map) return;
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c)
            if (CGameRect* cell = map->getRect(r, c))
                if (PlayBoard::layerValue(cell, 2) == 4) m_cells.push_back({r, c});
    if (m_cells.empty()) {
        setVisible(false);
        return;
    }
    m_nIndex = PlayServices::randNum(0, int(m_cells.size()));
    setPosition(map->getPos(currentRow(), currentCol()));
    m_pLook->play("animation", true);
}

bool CGuaiShouNode::checkBossPos(int row, int col) const {
    return !m_cells.empty() && !m_bDead && m_cells[m_nIndex].row == row && m_cells[m_nIndex].col == col;
}

bool CGuaiShouNode::checkBossPos(CGameRect* cell) const {
    return cell && checkBossPos(PlayBoard::row(cell), PlayBoard::col(cell));
}

void CGuaiShouNode::WaitTimeToHurt(float delay) {
    // The running number gives each call its own key, hurt0, then hurt1, so delayed hits that
    // overlap remain separate timers.
    const std::string key = "hurt" + std::to_string(m_nHurtTimers++);
    if (delay <= 0.f) hurt();
    else scheduleOnce([this](float) { hurt(); }, delay, key);
}

void CGuaiShouNode::hurt() {
    // Delayed hits can arrive after the last one needed; this keeps the counter from going below
    // zero. With 2 left, one hit leaves 1 and plays the hurt animation, the next leaves 0 and
    // calls die.
    if (PlayServices::num(NUM_AIM_MONSTER) <= 0) return;
    PlayServices::changeNum(NUM_AIM_MONSTER, -1);
    CGameLayer* layer = CSceneManager::sharedSceneManager()->m_pGameLayer;
    if (PlayServices::num(NUM_AIM_MONSTER) > 0) {
        PlayFx::sound("music/xiaoguaiaida.mp3");
        changeArmature(2);
        if (layer) layer->updateAim();
    } else if (!m_bDead) {
        PlayFx::sound("music/xiaoguaisiwang.mp3");
        if (layer) layer->updateAim();
        die();
    }
}

void CGuaiShouNode::die() {
    m_bDead = true;
    m_bBusy = false;
    m_bMovePending = false;
    m_pLook->play("dongzuo2", true);
    // Only the picture is hidden after the fade; the node stays in place and can still answer
    // isDead.
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.3f),
                                    eng::CallFunc::create([this]() { m_pLook->setVisible(false); })));
}

void CGuaiShouNode::changeArmature(int kind) {
    if (m_bDead) return;
    if (kind == 2) {
        m_bHurting = true;
        m_bBusy = true;
        m_pLook->play("dongzuo2", false, [this]() {
            m_bHurting = false;
            m_pLook->play("animation", true);
            if (m_bMovePending) doMove();
            else m_bBusy = false;
        });
    } else {
        m_pLook->play("animation", true);
    }
}

void CGuaiShouNode::guanshouMove() {
    if (m_bDead || PlayServices::num(NUM_AIM_MONSTER) <= 0) return;
    // A single monster cell leaves it nowhere to go: it stays.
    if (m_cells.size() < 2) return;
    PlayFx::sound("music/xiaoguaiyidong.mp3");
    m_bBusy = true;
    m_bMovePending = true;
    if (!m_bHurting) doMove();
}

void CGuaiShouNode::doMove() {
    // A hurt during the fade-out finds the move still pending and may call doMove again, so the
    // earlier sequence is dropped to avoid a second jump.
    stopAllActions();
    runAction(eng::Sequence::create(eng::FadeOut::create(0.3f), eng::CallFunc::create([this]() { moveCallBack(); })));
}

void CGuaiShouNode::moveCallBack() {
    m_bMovePending = false;
    const int count = int(m_cells.size());
    m_nIndex = PlayRules::nextMonsterIndex(m_nIndex, count, PlayServices::randNum(1, count));
    if (CGameMap* map = PlayContext::map()) setPosition(map->getPos(currentRow(), currentCol()));
    m_pLook->play("animation", true);
    runAction(eng::Sequence::create(eng::FadeIn::create(0.3f), eng::CallFunc::create([this]() { m_bBusy = false; })));
}
