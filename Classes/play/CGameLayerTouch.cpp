// Touches on the board: selection, the swap, the booster touches and the
// idle hint.
#include "board/CBoxSprite.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/actions/Actions.h"
#include "engine/sprite/Sprite.h"
#include "tutorial/CTeachLayer.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"
#include "play/RoleNode.h"

bool CGameLayer::touchBegan(const eng::Vec2& point) {
    // 1.
    if (m_bTouching || !m_bIsCanTouch) return true;
    // 2.
    if (!bossLevel()) {
        unschedule("onSleepCallBack");
        scheduleOnce([this](float dt) { onSleepCallBack(dt); }, 10.f, "onSleepCallBack");
        if (RoleNode* witch = PlayContext::witch())
            if (witch->getState() == PlayRules::WITCH_SLEEP) witch->changeState(PlayRules::WITCH_NORMAL);
    }
    // 3.
    m_touchBegin = m_touchNow = point;
    m_bTouching = true;
    PlayServices::saveNum(NUM_COMBO, 0);
    stopTishi();
    // 4.
    CGameRect* cell = m_pGameMap->checkIsTouchBox(point);
    if (m_pTeachLayer && !m_pTeachLayer->checkIsCanTouch(point)) return true;
    if (!cell) return true;
    // 5.
    CBoxSprite* piece = PlayBoard::piece(cell);
    switch (m_nToolMode) {
    case 0:
    case 4:
        if (piece && cell->checkBoxIsCanExchange(true)) chooseBoxSprite(piece);
        break;
    case 1:
        if (cell->checkIsCanHurt()) chuiziEffect(point);
        break;
    case 3:
        if (PlayBoard::layerValue(cell, 4) == 0 && piece && PlayBoard::colour(piece) <= 6 &&
            PlayBoard::colour(piece) >= 1 && PlayBoard::style(piece) < 2) {
            removeToolMark();
            pingziEffect(piece);
        }
        break;
    default:
        break;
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
    if (m_nToolMode != 0 && m_nToolMode != 4) return;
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
        if (m_nToolMode == 4 && m_pToolMark) {
            removeToolMark();
            if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + 3, -1);
            updateToolsNum();
            boosterEnergy(3);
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
        auto* pulse = eng::Sequence::create(
            eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 0.8f), eng::ScaleTo::create(0.3f, 1.2f),
            eng::ScaleTo::create(0.3f, 0.8f), eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.2f, 1.f),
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
