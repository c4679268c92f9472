// Area effects of specials, combinations of two swapped specials, the
// two-rainbow clear, and the choices of bonus time and of lost rainbows.
#include <algorithm>
#include <cstdlib>

#include "board/BoardEffects.h"
#include "board/BoardListener.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "player/CProtectNum.h"

namespace {
// Layers that keep a cell worth hitting even with no piece on it. The cleanRow and cleanCol
// overloads that take a piece use this so that such a cell is not skipped.
bool hasHardLayer(const CGameRect* cell) {
    return cell->m_layer[LAYER_BLOCK] != 0 || cell->m_layer[LAYER_LOCK] != 0 || cell->m_layer[LAYER_FLOOR] != 0;
}
bool isLine(int style) { return style == BOX_STYLE_ROW || style == BOX_STYLE_COL; }
}  // namespace

// A piece without a cell leaves the board untouched. The grid is refreshed after the hit because
// the move search reads m_boxArr, not the pieces.
void CGameMap::cleanOneBox(CBoxSprite* piece) {
    CGameRect* cell = getRect(piece);
    if (!cell) return;
    cell->hurt(0.f);
    updateBoxArr();
}

void CGameMap::cleanRow(CBoxSprite* piece) {
    if (!piece) return;
    const int row = piece->m_nRow;
    for (int c = 1; c <= 9; ++c) {
        CGameRect* cell = getRect(row, c);
        if (!cell) continue;
        CBoxSprite* p = cell->getBoxSprite(LAYER_BOX);
        // A hard layer overrides every reason to skip: with one present, even the piece's own cell
        // or a cell with a busy piece is hit. Without one, empty cells, busy pieces and the
        // piece's own column are passed over.
        if (!hasHardLayer(cell) && (!p || p->m_bBusy || c == piece->m_nCol)) continue;
        // Set before hurt so that the hit already counts as an area hit while it is being handled.
        cell->m_bAreaHit = 1;
        cell->hurt(1.f / 60.f);
    }
    updateBoxArr();
}

// The same rule as in cleanRow for a piece, applied downwards: the cell in the piece's own row is
// spared only while it has no hard layer.
void CGameMap::cleanCol(CBoxSprite* piece) {
    if (!piece) return;
    const int col = piece->m_nCol;
    for (int r = 1; r <= 9; ++r) {
        CGameRect* cell = getRect(r, col);
        if (!cell) continue;
        CBoxSprite* p = cell->getBoxSprite(LAYER_BOX);
        if (!hasHardLayer(cell) && (!p || p->m_bBusy || r == piece->m_nRow)) continue;
        cell->m_bAreaHit = 1;
        cell->hurt(1.f / 60.f);
    }
    updateBoxArr();
}

// This overload knows no centre piece. isHittable() alone decides, so no column is spared, and
// hurt gets 0 instead of 1/60.
void CGameMap::cleanRow(int row) {
    for (int c = 1; c <= 9; ++c) {
        CGameRect* cell = getRect(row, c);
        if (!cell || !cell->isHittable()) continue;
        cell->m_bAreaHit = 1;
        cell->hurt(0.f);
    }
    updateBoxArr();
}

void CGameMap::cleanCol(int col) {
    for (int r = 1; r <= 9; ++r) {
        CGameRect* cell = getRect(r, col);
        if (!cell || !cell->isHittable()) continue;
        cell->m_bAreaHit = 1;
        cell->hurt(0.f);
    }
    updateBoxArr();
}

// Hits cells whose row distance plus column distance from the piece lies between 1 and radius.
// From (5,5) with radius 2, (6,6) has distance 2 and is reached, while (6,7) has distance 3 and is
// not. The centre has distance 0 and is left out, so a caller that wants it hit does that itself,
// as specialChange does.
static void diamond(CGameMap* map, CBoxSprite* piece, int radius) {
    if (!piece) return;
    for (int r = piece->m_nRow - radius; r <= piece->m_nRow + radius; ++r) {
        for (int c = piece->m_nCol - radius; c <= piece->m_nCol + radius; ++c) {
            const int d = std::abs(r - piece->m_nRow) + std::abs(c - piece->m_nCol);
            if (d < 1 || d > radius || r < 1 || r > 10 || c < 1 || c > 10) continue;
            CGameRect* cell = map->getRect(r, c);
            if (!cell || !cell->isHittable()) continue;
            cell->m_bAreaHit = 1;
            cell->hurt(0.f);
        }
    }
    map->updateBoxArr();
}

// Away from the board edge, radius 2 covers 12 cells and radius 4 covers 40.
void CGameMap::cleanBomb(CBoxSprite* piece) { diamond(this, piece, 2); }
void CGameMap::cleanBigBomb(CBoxSprite* piece) { diamond(this, piece, 4); }

// Works for a line and a bomb in either order. Rows and columns outside 1 to 9 are dropped, so a
// piece in row 1 clears only rows 1 and 2. The cells around a where rows and columns cross are
// visited by both loops, and the second visit hits only what is still hittable.
void CGameMap::threeRowsCols(CBoxSprite* a) {
    for (int r = a->m_nRow - 1; r <= a->m_nRow + 1; ++r) {
        if (r < 1 || r > 9) continue;
        CBoxSprite::playLineEffect(false, a->m_nValue, getPos(r, a->m_nCol));
        // Marks the crossing cell even when it is not hittable, a case in which cleanRow(int)
        // would leave it unmarked.
        if (CGameRect* cell = getRect(r, a->m_nCol)) cell->m_bAreaHit = 1;
        cleanRow(r);
    }
    for (int c = a->m_nCol - 1; c <= a->m_nCol + 1; ++c) {
        if (c < 1 || c > 9) continue;
        CBoxSprite::playLineEffect(true, a->m_nValue, getPos(a->m_nRow, c));
        if (CGameRect* cell = getRect(a->m_nRow, c)) cell->m_bAreaHit = 1;
        cleanCol(c);
    }
}

// Chooses the combination by the two styles. The line and bomb clears are centred on a, not on b.
// A pair that fits no branch, such as a line with an ordinary piece, gets the sounds and flags but
// no clear and no bonus.
void CGameMap::specialChange(CBoxSprite* a, CBoxSprite* b) {
    if (!a || !b) return;
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    CBoardEffects* fx = dc->effects();
    CBoxSprite::playBurstSound(a->m_nValue);
    CBoxSprite::playBurstSound(b->m_nValue);
    // Both flags go up before the first hit, since the clears below can reach a and b themselves.
    a->m_bNoAreaEffect = true;
    b->m_bNoAreaEffect = true;
    // cleanAll takes its two centres from these members, so they must be set before the branches
    // run.
    m_pComboA = getRect(a);
    m_pComboB = getRect(b);
    const int sa = a->m_nStyle, sb = b->m_nStyle;
    // -1 means no combination; a configured bonus of 0 still notifies the listener.
    int bonus = -1;
    auto hitOwnCell = [this](CBoxSprite* p) {
        if (CGameRect* cell = getRect(p)) {
            cell->m_bAreaHit = 1;
            cell->hurt(0.f);
        }
    };
    if (isLine(sa) && isLine(sb)) {
        CBoxSprite::playLineEffect(false, a->m_nValue, a->getPosition());
        CBoxSprite::playLineEffect(true, a->m_nValue, a->getPosition());
        cleanRow(a);
        cleanCol(a);
        // The two clears above spare a's own cell unless it has a hard layer, so it is hit
        // separately, after they have read a's row and column.
        hitOwnCell(a);
        bonus = dc->m_comboBonus[0];
    } else if (isLine(sa) && sb == BOX_STYLE_ZHADAN) {
        threeRowsCols(a);
        fx->playSound("music/sanzhixianxiaochu.mp3");
        bonus = dc->m_comboBonus[1];
    } else if (sa == BOX_STYLE_ZHADAN && isLine(sb)) {
        threeRowsCols(a);
        fx->playSound("music/zhixianbaozha.mp3");
        bonus = dc->m_comboBonus[1];
    } else if (sa == BOX_STYLE_ZHADAN && sb == BOX_STYLE_ZHADAN) {
        CBoxSprite::playBombEffectAt(a->m_nValue, a->getPosition(), false);
        cleanBigBomb(a);
        hitOwnCell(a);
        bonus = dc->m_comboBonus[2];
    } else if (sa == BOX_STYLE_CAIHONG && sb == BOX_STYLE_CAIHONG) {
        cleanAll();
        fx->playSound("music/shuangcaihongxiaochu.mp3");
        bonus = dc->m_comboBonus[5];
    } else if (sa == BOX_STYLE_CAIHONG) {
        // The pair of rainbows was caught above, so b has another style here. The rainbow is the
        // piece that shoots, whichever side it is on.
        a->startShot(b);
        bonus = dc->m_comboBonus[3];
    } else if (sb == BOX_STYLE_CAIHONG) {
        b->startShot(a);
        bonus = dc->m_comboBonus[4];
    }
    if (bonus >= 0) {
        CProtectNum* pn = CProtectNum::sharedProtectNum();
        pn->SaveNum(NUM_SCORE, pn->GetNum(NUM_SCORE) + bonus);
        dc->listener()->updateGameScore();
    }
    updateBoxArr();
}

// Hits rows and columns 1 to 9, starting from the two swapped cells. It relies on specialChange
// having set m_pComboA and m_pComboB; with either one null, only the sound plays.
void CGameMap::cleanAll() {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    dc->effects()->playSound("music/shuangcaihongxiaochu.mp3");
    CGameRect* A = m_pComboA;
    CGameRect* B = m_pComboB;
    if (!A || !B) return;
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            CGameRect* cell = getRect(r, c);
            if (!cell) continue;
            cell->m_bAreaHit = 1;
            if (cell == A || cell == B) {
                // The rainbow is ended and taken out of its cell before hurt, so hurt no longer
                // finds it there.
                if (CBoxSprite* rainbow = cell->getBoxSprite(LAYER_BOX)) rainbow->caihongDie();
                cell->setBoxSpriteNull(LAYER_BOX);
                cell->hurt(0.f);
            } else {
                // Distance to the nearer of the two centres. With A at (5,4) and B at (5,5), cell
                // (7,7) is 5 from A and 4 from B, so hurt gets 1.1 + 0.4 = 1.5.
                const int d = std::min(std::abs(r - A->m_nRow) + std::abs(c - A->m_nCol),
                                       std::abs(r - B->m_nRow) + std::abs(c - B->m_nCol));
                cell->hurt(1.1f + 0.1f * d);
            }
        }
    }
    const eng::Vec2 pa = getPos(A->m_nRow, A->m_nCol), pb = getPos(B->m_nRow, B->m_nCol);
    eng::Vec2 at;
    if (A->m_nRow == B->m_nRow) at = {std::min(pa.x, pb.x) + 25.f, pa.y};
    else at = {pa.x, std::max(pa.y, pb.y) - 25.f};
    dc->listener()->quanxiaodonghua(at);
    updateBoxArr();
}

// One full scan per kind: any line piece wins over any bomb, and a bomb over a rainbow. Within a
// kind the first in m_cells order is returned, and null when no special is left.
CGameRect* CGameMap::chooseSpecialRect() const {
    for (int want : {0, 1, 2}) {
        for (CGameRect* cell : m_cells) {
            CBoxSprite* p = cell->getBoxSprite(LAYER_BOX);
            if (!p) continue;
            if ((want == 0 && isLine(p->m_nStyle)) || (want == 1 && p->m_nStyle == BOX_STYLE_ZHADAN) ||
                (want == 2 && p->m_nStyle == BOX_STYLE_CAIHONG))
                return cell;
        }
    }
    return nullptr;
}

CBoxSprite* CGameMap::getOneBoxSp() {
    std::vector<int>& picked = CDataCenter::sharedDataCenter()->m_pickedColours;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CGameRect* cell = getRect(r, c);
            CBoxSprite* p = cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
            if (!p || !isPlainColour(p->m_nValue) || p->m_nStyle == BOX_STYLE_CAIHONG) continue;
            // Each colour is handed out once: the list lives in CDataCenter and is only added to
            // here, so repeated calls return different colours and then null.
            if (std::find(picked.begin(), picked.end(), p->m_nValue) != picked.end()) continue;
            picked.push_back(p->m_nValue);
            return p;
        }
    return nullptr;
}
