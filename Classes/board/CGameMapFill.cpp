// First fill, move search, reshuffle and the random ordinary piece.
//
// Retry bounds. The fill's redraw cannot end when a match is made only of
// pieces the level placed, and a shuffle cannot end when no arrangement of
// the movable colours has a move (a board with very few movable pieces). So:
// - the first-fill redraw stops after kFillRedrawLimit rounds and keeps the
//   board (a match made of level pieces is the level designer's choice);
// - the colour shuffle of the first fill redraws the colours it dealt itself
//   (never the level's) every 50 failed shuffles, and gives up after
//   kShuffleLimit tries with the last arrangement;
// - the reshuffle in play gives up after kShuffleLimit tries: the pieces stay
//   where they are and the ordinary movable pieces are recoloured in place
//   until the board has a move and no match (kRecolourLimit tries); when even
//   that fails the board is left as it was.
// Every bound that is reached is logged, and checkBoxIsOK() returns false.
#include <algorithm>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/base/Log.h"
#include "player/CTools.h"

int CGameMap::drawRandomColour(int bound) {
    int c = CTools::RandNum(1, bound);
    return c == COLOR_CAIHONG ? COLOR_HUISE : c;  // the rainbow code is never dealt
}

void CGameMap::randMapBox() {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    const int bound = dc->m_nColorBound;
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            CGameRect* cell = getRect(r, c);
            if (cell && cell->CheckIsCanPutBox() && m_boxArr[r][c] == 0) m_boxArr[r][c] = drawRandomColour(bound);
        }
    }
    int rounds = 0;
    while (checkDelete()) {
        if (++rounds > kFillRedrawLimit) {
            eng::logLevel(eng::LogLevel::Warn, "CGameMap: level %d keeps a match of its own pieces after %d redraws",
                          m_nLevel, kFillRedrawLimit);
            break;
        }
        bool redrawn = false;
        for (const sPosInfo& p : m_deleteVec) {
            CGameRect* cell = getRect(p.row, p.col);
            if (cell && !cell->getBoxSprite(LAYER_BOX)) {
                m_boxArr[p.row][p.col] = drawRandomColour(bound);
                redrawn = true;
            }
        }
        if (!redrawn) {
            eng::logLevel(eng::LogLevel::Warn, "CGameMap: level %d places a match of its own pieces", m_nLevel);
            break;
        }
    }
    checkBoxIsOK();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (m_boxArr[r][c] != 0)
                if (CGameRect* cell = getRect(r, c)) cell->changeRect(LAYER_BOX, m_boxArr[r][c]);
    updateBoxArr();
    dc->m_bDealt = true;
}

bool CGameMap::checkBoxIsOK() {
    return CDataCenter::sharedDataCenter()->m_bDealt ? reshuffleInPlay() : colourShuffle();
}

void CGameMap::randboxMap() {
    // Before the deal, only the colours drawn by the fill move: the level's
    // own pieces keep their colour (their elements exist already and would
    // not follow the grid).
    const bool dealt = CDataCenter::sharedDataCenter()->m_bDealt;
    std::vector<int> values;
    std::vector<int*> slots;
    values.reserve(81);
    slots.reserve(81);
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            int v = m_boxArr[r][c];
            if (v == 0 || v == COLOR_HUISE || v == COLOR_HEISE) continue;
            CGameRect* cell = getRect(r, c);
            if (!cell || cell->m_layer[LAYER_LOCK] != 0) continue;
            if (!dealt && cell->getBoxSprite(LAYER_BOX)) continue;
            values.push_back(v);
            slots.push_back(&m_boxArr[r][c]);
        }
    }
    CTools::randomVec(values);
    for (size_t i = 0; i < slots.size(); ++i) *slots[i] = values[i];
}

bool CGameMap::colourShuffle() {
    const int bound = CDataCenter::sharedDataCenter()->m_nColorBound;
    for (int attempt = 0; attempt < kShuffleLimit; ++attempt) {
        if (!checkDelete() && checkIsHasBoxDelete()) return true;
        if (attempt > 0 && attempt % 50 == 0) {
            for (int r = 1; r <= 9; ++r)
                for (int c = 1; c <= 9; ++c) {
                    CGameRect* cell = getRect(r, c);
                    if (cell && m_boxArr[r][c] != 0 && !cell->getBoxSprite(LAYER_BOX) && cell->m_layer[LAYER_LOCK] == 0)
                        m_boxArr[r][c] = drawRandomColour(bound);
                }
        }
        randboxMap();
    }
    if (!checkDelete() && checkIsHasBoxDelete()) return true;
    eng::logLevel(eng::LogLevel::Warn, "CGameMap: level %d: no dealt arrangement has a move after %d shuffles",
                  m_nLevel, kShuffleLimit);
    return false;
}

bool CGameMap::reshuffleInPlay() {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CGameRect* cell = getRect(r, c);
            m_backupArr[r][c] = (cell && cell->m_layer[LAYER_LOCK] != 0) ? 0 : m_boxArr[r][c];
        }
    int tries = 0;
    randboxMap();
    while (!checkIsHasBoxDelete() || checkDelete()) {
        if (++tries >= kShuffleLimit) break;
        randboxMap();
    }
    if (tries >= kShuffleLimit) {
        eng::logLevel(eng::LogLevel::Warn,
                      "CGameMap: no arrangement of the pieces has a move after %d shuffles; recolouring",
                      kShuffleLimit);
        updateBoxArr();  // back to where the pieces are
        bool ok = recolourInPlace();
        if (!ok) eng::logLevel(eng::LogLevel::Warn, "CGameMap: the board cannot be made playable; left as it is");
        for (CBoxSprite* e : dc->getElements()) e->m_bClaimed = false;
        return ok;
    }
    int work[20][20];
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) work[r][c] = m_backupArr[r][c];
    for (int j = 1; j <= 9; ++j) {
        for (int k = 1; k <= 9; ++k) {
            const int colour = m_backupArr[j][k];
            if (colour == 0) continue;
            CGameRect* dest = nullptr;
            for (int l = 10; l >= 1 && !dest; --l) {
                for (int m = 10; m >= 1; --m) {
                    if (m_boxArr[l][m] != colour || work[l][m] == 0) continue;
                    CGameRect* cell = getRect(l, m);
                    if (!cell || cell->m_layer[LAYER_LOCK] != 0) continue;
                    const int v = cell->m_layer[LAYER_BOX];
                    if (v == COLOR_HUISE || v == COLOR_HEISE) continue;
                    dest = cell;
                    break;
                }
            }
            if (!dest) continue;
            moveBox(dc->findBoxSp(j, k), dest);
            work[dest->m_nRow][dest->m_nCol] = 0;
        }
    }
    updateBoxArr();
    for (CBoxSprite* e : dc->getElements()) e->m_bClaimed = false;
    return true;
}

bool CGameMap::recolourInPlace() {
    const int bound = std::min(CDataCenter::sharedDataCenter()->m_nColorBound, 7);
    std::vector<CGameRect*> cells;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CGameRect* cell = getRect(r, c);
            CBoxSprite* piece = cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
            if (piece && piece->m_nStyle < 2 && isPlainColour(cell->m_layer[LAYER_BOX]) &&
                cell->m_layer[LAYER_LOCK] == 0)
                cells.push_back(cell);
        }
    if (cells.empty() || bound < 2) return false;
    for (int attempt = 0; attempt < kRecolourLimit; ++attempt) {
        for (CGameRect* cell : cells) m_boxArr[cell->m_nRow][cell->m_nCol] = CTools::RandNum(1, bound);
        if (checkDelete() || !checkIsHasBoxDelete()) continue;
        for (CGameRect* cell : cells) {
            const int colour = m_boxArr[cell->m_nRow][cell->m_nCol];
            cell->getBoxSprite(LAYER_BOX)->setCode(colour);
            cell->m_layer[LAYER_BOX] = colour;
        }
        updateBoxArr();
        return true;
    }
    updateBoxArr();
    return false;
}

bool CGameMap::runThrough(int row, int col) const {
    const int v = m_boxArr[row][col];
    if (!isPlainColour(v)) return false;
    int n = 1;
    for (int c = col - 1; c >= 1 && m_boxArr[row][c] == v; --c) ++n;
    for (int c = col + 1; c <= 9 && m_boxArr[row][c] == v; ++c) ++n;
    if (n >= 3) return true;
    n = 1;
    for (int r = row - 1; r >= 1 && m_boxArr[r][col] == v; --r) ++n;
    for (int r = row + 1; r <= 9 && m_boxArr[r][col] == v; ++r) ++n;
    return n >= 3;
}

// A trial swap gives a match exactly when checkDelete() would find one on
// the swapped grid. On a board without a match of its own, every new run
// passes through one of the two swapped cells, so those are the only places
// to look; the full scan then runs once, for the delete list.
bool CGameMap::checkDeleteAfterSwap(int r1, int c1, int r2, int c2, bool boardHasMatch) {
    if (boardHasMatch) return checkDelete();
    if (!runThrough(r1, c1) && !runThrough(r2, c2)) return false;
    return checkDelete();
}

bool CGameMap::checkIsHasBoxDelete() {
    if (CDataCenter::sharedDataCenter()->m_bDealt) {
        for (CGameRect* cell : m_cells) {
            CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
            if (!piece || piece->m_nStyle < 2) continue;
            const int r = cell->m_nRow, c = cell->m_nCol;
            if (piece->m_nStyle == BOX_STYLE_CAIHONG) {
                const int dr[4] = {0, 0, -1, 1}, dcol[4] = {-1, 1, 0, 0};  // left, right, up, down
                for (int i = 0; i < 4; ++i) {
                    CGameRect* n = getRect(r + dr[i], c + dcol[i]);
                    CBoxSprite* other = n ? n->getBoxSprite(LAYER_BOX) : nullptr;
                    if (other && isPlainColour(other->m_nValue)) return true;
                }
            }
            for (CGameRect* n : {getRect(r, c + 1), getRect(r + 1, c)}) {
                CBoxSprite* other = n ? n->getBoxSprite(LAYER_BOX) : nullptr;
                if (other && other->m_nStyle >= 2) return true;
            }
        }
    }
    bool boardHasMatch = false;
    bool boardChecked = false;
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 10; ++c) {
            if (m_boxArr[r][c] == 0) continue;
            const int nr[2] = {r, r + 1}, nc[2] = {c + 1, c};
            for (int i = 0; i < 2; ++i) {
                if (m_boxArr[nr[i]][nc[i]] == 0) continue;
                if (!checkIsCanExchange(getRect(r, c), getRect(nr[i], nc[i]))) continue;
                if (!boardChecked) {
                    boardHasMatch = checkDelete();
                    boardChecked = true;
                }
                std::swap(m_boxArr[r][c], m_boxArr[nr[i]][nc[i]]);
                const bool found = checkDeleteAfterSwap(r, c, nr[i], nc[i], boardHasMatch);
                std::swap(m_boxArr[r][c], m_boxArr[nr[i]][nc[i]]);
                if (found) return true;
            }
        }
    }
    return false;
}

CBoxSprite* CGameMap::getOneNormalBox() {
    const int startRow = CTools::RandNum(4, m_nRows - 1);
    const int startCol = CTools::RandNum(1, m_nCols - 1);
    auto qualifies = [this](int r, int c) -> CBoxSprite* {
        CGameRect* cell = getRect(r, c);
        if (!cell || !isPlainColour(cell->m_layer[LAYER_BOX]) || cell->m_layer[LAYER_LOCK] != 0) return nullptr;
        CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
        if (!piece || piece->m_nStyle >= 2) return nullptr;
        if (std::find(m_chosen.begin(), m_chosen.end(), piece->serial()) != m_chosen.end()) return nullptr;
        return piece;
    };
    CBoxSprite* found = nullptr;
    for (int r = startRow; r <= 9 && !found; ++r)
        for (int c = startCol; c <= 9 && !found; ++c) found = qualifies(r, c);
    for (int r = 9; r >= 4 && !found; --r)
        for (int c = 9; c >= 1 && !found; --c) found = qualifies(r, c);
    if (found) m_chosen.push_back(found->serial());
    return found;
}
