// The level layer's side of the boss: hits flying to it and its HP bar.
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "play/CArcMoveNode.h"
#include "play/CBossNode.h"
#include "play/CGameLayer.h"
#include "play/CGuaiShouNode.h"
#include "play/CParticleNode.h"
#include "play/ILevelPage.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"

// Flies a coloured hit from the board to the boss, applies it and passes the boss's HP to the
// level page. createHurtBox starts a CArcMoveNode, and hurtCallBack takes such a node, hurts the
// boss with the colour in its tag and removes it. updateBossHp shows the HP and calls gameWin once
// it is used up. Boss, monster and particle pool are asked from PlayContext on every call and may
// be null.
void CGameLayer::createHurtBox(int, int colour, eng::Vec2 point) {
    CBossNode* boss = PlayContext::boss();
    if (!boss || boss->getHp() <= 0) return;
    m_bPieceInFlight = true;
    // Used when the point touches no cell.
    int row = 0, col = 5;
    if (CGameRect* cell = m_pGameMap->checkIsTouchBox(point)) {
        row = PlayBoard::row(cell);
        col = PlayBoard::col(cell);
    }
    // The boss's position counts in its parent's space, so it passes through world space into the
    // layer's; the aim is 80 units above it.
    const eng::Vec2 bossWorld =
        boss->getParent() ? boss->getParent()->convertToWorldSpace(boss->getPosition()) : boss->getPosition();
    CArcMoveNode* flight = CArcMoveNode::create(colour, convertToNodeSpace(point), row, col,
                                                convertToNodeSpace(bossWorld + eng::Vec2(0, 80)));
    if (!flight) return;
    addChild(flight, 30);
    flight->start();
}

void CGameLayer::hurtCallBack(CArcMoveNode* node) {
    if (CBossNode* boss = PlayContext::boss()) {
        const int colour = node ? node->getTag() : 0;
        boss->hurt(colour, 0);
        if (eng::Node* burst = PlayFx::particle("lizi/boom1.plist")) {
            PlayFx::tintParticle(burst, colour);
            burst->setPosition(10, 75);
            boss->addChild(burst, 5);
            // Without a pool the burst is still shown, as a plain child of the boss.
            if (CParticleNode* pool = PlayContext::particles()) pool->pushEmitter(120, burst);
        }
    }
    if (node) node->removeFromParent();
}

void CGameLayer::updateBossHp() {
    CBossNode* boss = PlayContext::boss();
    if (!boss) return;
    if (m_pPage) m_pPage->updateHp(boss->getHp(), boss->getMaxHp());
    if (boss->getHp() <= 0) gameWin();
}

bool CGameLayer::bossCanBeHurtBy(int colour) {
    CBossNode* boss = PlayContext::boss();
    return boss && boss->checkIsCanHurt(colour);
}

void CGameLayer::monsterHitAt(int row, int col, float delay) {
    CGuaiShouNode* monster = PlayContext::monster();
    if (monster && monster->checkBossPos(row, col)) monster->WaitTimeToHurt(delay);
}

void CGameLayer::addToParticlePool(eng::Node* particle, int frames) {
    if (CParticleNode* pool = PlayContext::particles()) pool->pushEmitter(frames, particle);
}
