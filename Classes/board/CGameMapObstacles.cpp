// End-of-turn behaviour of octopuses and tornadoes, and the rage look.
#include <algorithm>

#include "board/BoardActions.h"
#include "board/BoardEffects.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "player/CTools.h"

void CGameMap::zhangyuAttack() {
    // An octopus with no hit points left may still occupy its slot, hence the m_nHp test beside
    // the code test.
    for (CGameRect* cell : m_cells) {
        CBoxSprite* e = cell->getBoxSprite(LAYER_BLOCK);
        if (e && cell->m_layer[LAYER_BLOCK] == BLOCK_ZHANGYU && e->m_nHp >= 1) e->zhangyuAttack();
    }
}

// Adds one tornado next to an existing one; the old one keeps its cell. At most one cell is taken
// per call, however many tornadoes there are, and none once m_bTornadoHit is set, which CGameRect
// does when a tornado is struck.
void CGameMap::moveLongjuanfeng() {
    if (m_bTornadoHit) return;
    std::vector<CGameRect*> targets;
    for (CGameRect* cell : m_cells) {
        if (cell->m_layer[LAYER_BLOCK] != BLOCK_LONGJUANFENG) continue;
        const int r = cell->m_nRow, c = cell->m_nCol;
        const int dr[4] = {-1, 1, 0, 0}, dcl[4] = {0, 0, -1, 1};  // up, down, left, right
        for (int i = 0; i < 4; ++i) {
            const int nr = r + dr[i], nc = c + dcl[i];
            if (nr < 4 || nr > 9) continue;  // the top three rows are never taken
            CGameRect* n = getRect(nr, nc);
            if (!n || n->m_layer[LAYER_LOCK] != 0) continue;
            const int v = n->m_layer[LAYER_BOX];
            if (v < 1 || v > 7 || !n->getBoxSprite(LAYER_BOX)) continue;
            // A piece bordering two tornadoes is listed once, so it gets no second entry in the
            // draw.
            if (std::find(targets.begin(), targets.end(), n) == targets.end()) targets.push_back(n);
        }
    }
    if (targets.empty()) return;
    CDataCenter::sharedDataCenter()->effects()->playSound("music/fengzengzhi.mp3");
    CGameRect* cell = targets[CTools::RandNum(0, static_cast<int>(targets.size()))];
    CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
    // The cell lets go of the piece before the animation, so the shrinking sprite no longer
    // belongs to the board; the callback removes it after 0.2 seconds.
    cell->setBoxSpriteNull(LAYER_BOX);
    piece->m_bBusy = true;
    piece->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.1f),
                                           eng::CallFunc::create([piece]() { piece->removeElement(); })));
    cell->changeRect(LAYER_BLOCK, BLOCK_LONGJUANFENG);
    if (CBoxSprite* tornado = cell->getBoxSprite(LAYER_BLOCK)) tornado->longjuanfeng(true);
    updateBoxArr();
}

// Reaches only the pieces standing in cells at the time of the call.
void CGameMap::changeBoanu() {
    for (CGameRect* cell : m_cells)
        if (CBoxSprite* p = cell->getBoxSprite(LAYER_BOX)) p->changeBaonu();
}

void CGameMap::changeputong() {
    for (CGameRect* cell : m_cells)
        if (CBoxSprite* p = cell->getBoxSprite(LAYER_BOX)) p->changeputong();
}
