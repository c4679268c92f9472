// Touches on the board: selection, the swap, the booster touches and the
// idle hint.
#include "board/CBoxSprite.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/actions/Actions.h"
#include "engine/sprite/Sprite.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"
#include "play/RoleNode.h"
#include "tutorial/CTeachLayer.h"

bool CGameLayer::touchBegan(const eng::Vec2& point) {
    // A touch counts only with the gate open and no other finger down.
    if (m_bTouching || !m_bIsCanTouch) return true;
    // A touch wakes the witch and restarts her sleep timer.
    if (!bossLevel()) {
        unschedule("onSleepCallBack");
        scheduleOnce([this](float dt) { onSleepCallBack(dt); }, 10.f, "onSleepCallBack");
        if (RoleNode* witch = PlayContext::witch())
            if (witch->getState() == PlayRules::WITCH_SLEEP) witch->changeState(PlayRules::WITCH_NORMAL);
    }
    // A new move starts: combo from zero, no hint.
    m_touchBegin = m_touchNow = point;
    m_bTouching = true;
    PlayServices::saveNum(NUM_COMBO, 0);
    stopTishi();
    // The cell under the finger, if the tutorial allows it.
    CGameRect* cell = m_pGameMap->checkIsTouchBox(point);
    if (m_pTeachLayer && !m_pTeachLayer->checkIsCanTouch(point)) return true;
    if (!cell) return true;
    // By the chosen booster: select, hammer, wand.
    CBoxSprite* piece = PlayBoard::piece(cell);
    switch (m_nToolMode) {
        case PlayRules::TOOL_NONE:
        case PlayRules::TOOL_JIAOHUAN:
            if (piece && cell->checkBoxIsCanExchange(true)) chooseBoxSprite(piece);
            break;
        case PlayRules::TOOL_CHUIZI:
            if (cell->checkIsCanHurt()) chuiziEffect(point);
            break;
        case PlayRules::TOOL_MOFABANG:
            // Only an ordinary piece of a real colour, not locked in ice.
            if (PlayBoard::layerValue(cell, LAYER_LOCK) == 0 && piece && isPlainColour(PlayBoard::colour(piece)) &&
                PlayBoard::style(piece) < BOX_STYLE_CAIHONG) {
                removeToolMark();
                pingziEffect(piece);
            }
            break;
        default: break;
    }
    return true;
}

void CGameLayer::touchMoved(const eng::Vec2& point) {
    if (!m_bTouching || !m_bIsCanTouch) return;
    m_touchBegin = m_touchNow = point;
    if (!m_pSelected[0] || m_pSelected[1]) return;
    CGameRect* cell = m_pGameMap->checkIsTouchBox(point);
    if (!cell) return;
    if (m_pTeachLayer && !m_pTeachLayer->checkIsCanTouch(point)) return;
    if (CBoxSprite* piece = PlayBoard::piece(cell)) chooseBoxSprite(piece);
}

void CGameLayer::touchEnded(const eng::Vec2&) { m_bTouching = false; }

void CGameLayer::chooseBoxSprite(CBoxSprite* piece) {
    if (m_nToolMode != PlayRules::TOOL_NONE && m_nToolMode != PlayRules::TOOL_JIAOHUAN) return;
    CGameRect* first = m_pSelected[0] ? m_pGameMap->getRect(m_pSelected[0]) : nullptr;
    CGameRect* other = m_pGameMap->getRect(piece);
    if (first && other && m_pGameMap->checkRectIsSide(first, other)) {
        // A refused pair keeps the first selection as it is.
        if (!m_pGameMap->checkIsCanExchange(first, other)) return;
        m_pSelected[1] = piece;
    } else {
        m_pSelected[0] = piece;
        m_pSelected[1] = nullptr;
    }
    controlRect();
}

void CGameLayer::controlRect() {
    if (m_pSelected[0] && m_pSelected[1]) {
        m_pRectSprite->setVisible(false);
        PlayContext::setPendingPhase(PHASE_SWAPPED);
        setTouch(false);
        PlayBoard::clearTornadoHit(m_pGameMap);
        if (m_nToolMode == PlayRules::TOOL_JIAOHUAN && m_pToolMark) {
            removeToolMark();
            if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + PlayRules::BOOSTER_JIAOHUAN, -1);
            updateToolsNum();
            boosterEnergy(PlayRules::BOOSTER_JIAOHUAN);
        }
        CGameRect* a = m_pGameMap->getRect(m_pSelected[0]);
        CGameRect* b = m_pGameMap->getRect(m_pSelected[1]);
        m_pGameMap->changeRect(a, b);
    } else if (m_pSelected[0]) {
        m_pRectSprite->setPosition(PlayBoard::position(m_pSelected[0]));
        m_pRectSprite->setVisible(true);
    } else {
        m_pRectSprite->setVisible(false);
    }
}

void CGameLayer::clearSelection() {
    m_pSelected[0] = m_pSelected[1] = nullptr;
    if (m_pRectSprite) m_pRectSprite->setVisible(false);
}

void CGameLayer::tiShi() {
    m_bHintShown = true;
    m_hintBoxes.clear();
    m_pGameMap->findDelete(m_hintBoxes);
    // Held so that a piece removed while it pulses is still safe to reset.
    for (CBoxSprite* piece : m_hintBoxes) PlayBoard::retain(piece);
    for (CBoxSprite* piece : m_hintBoxes) {
        eng::Node* target = PlayBoard::hintNode(piece);
        auto* pulse = eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 0.8f),
                                            eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 0.8f),
                                            eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.2f, 1.f),
                                            eng::DelayTime::create(1.f));
        target->runAction(eng::RepeatForever::create(pulse));
    }
}

void CGameLayer::stopTishi() {
    m_nHintFrames = 0;
    m_bHintShown = false;
    for (CBoxSprite* piece : m_hintBoxes) {
        eng::Node* target = PlayBoard::hintNode(piece);
        target->stopAllActions();
        target->setScale(1.f);
        PlayBoard::release(piece);
    }
    m_hintBoxes.clear();
}
