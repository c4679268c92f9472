// Gravity and refill: every decision is taken at once on the model; the
// pieces then travel their paths frame by frame (CBoxSprite::moveGravity).
#include <cstdint>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/base/Log.h"
#include "player/CProtectNum.h"
#include "player/CTools.h"

namespace {
// A second pass restarts after every diagonal fill; a board can only take so
// many fills, so this bound is never reached by a sound board.
constexpr int kRestartLimit = 4000;
}  // namespace

// Reads the grids, not the pieces, so m_boxArr has to be current when downBox starts and after
// each move; moveInto sees to the latter.
bool CGameMap::isCandidate(int row, int col) const {
    if (m_boxArr[row][col] != 0 || m_landArr[row][col] != 2) return false;
    CGameRect* cell = getRect(row, col);
    return cell && cell->CheckIsCanPutBox();
}

// With n = 0 the loop does not run and the answer is false, which is why a search that climbs to
// row 0 ends in a new piece.
bool CGameMap::hasPlayableAbove(int n, int col) const {
    for (int r = 1; r <= n; ++r) {
        CGameRect* cell = getRect(r, col);
        if (cell && cell->m_layer[LAYER_LAND] == 2) return true;
    }
    return false;
}

// The first piece found going up decides. It is tested before the block and lock layers, which
// count only on cells without a piece. Reaching the top without an obstacle means a new piece can
// drop in.
bool CGameMap::checkIsCanDownStraight(int row, int col) const {
    for (int n = row - 1; n >= 1; --n) {
        CGameRect* cell = getRect(n, col);
        if (!cell) continue;
        if (cell->getBoxSprite(LAYER_BOX)) return cell->checkBoxIsCanDown();
        if (cell->m_layer[LAYER_BLOCK] != 0 || cell->m_layer[LAYER_LOCK] != 0) return false;
    }
    return true;
}

// Row n is where the piece enters, just above the playable part of the column. spawnColours is
// true for straight refills and false for diagonal ones; it selects the colour bound and whether
// the piece counts in m_nSpawnCount.
CBoxSprite* CGameMap::createTopPiece(int n, int col, bool spawnColours) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    int colour = drawRandomColour(spawnColours ? dc->m_nSpawnBound : dc->m_nColorBound);
    if (spawnColours) {
        ++m_nSpawnCount;
        // Fixed first pieces make the tutorial deals of levels 1 and 3 repeatable.
        const int level = levelNumber();
        // Counts 1, 2 and 3 give colours 1, 3 and 5.
        if (level == 1 && m_nSpawnCount <= 3) colour = (m_nSpawnCount - 1) * 2 + 1;
        if (level == 3 && m_nSpawnCount == 1) colour = 3;
    }
    // In rage mode colours up to 6 move up by 9, so 4 becomes code 13; higher colours stay as they
    // are.
    const int code = (dc->m_bRage && colour <= 6) ? colour + 9 : colour;
    CBoxSprite* piece = CBoxSprite::createWithTexture(LAYER_BOX, code, n, col);
    if (!piece) return nullptr;
    if (dc->m_pBoxBatch) dc->m_pBoxBatch->addChild(piece, LAYER_BOX);
    // New pieces of one column stack above each other, one cell apart: count
    // the positions n, n-1, ..., 2n-9 that already show a piece at their centre.
    const int span = 10 - n;
    const float x = getPos(n, col).x;
    const float topY = getPos(n, col).y;
    uint32_t taken = 0;
    for (CBoxSprite* e : dc->getElements()) {
        if (e->m_nLayer != LAYER_BOX || e->getPositionX() != x) continue;
        const float steps = (e->getPositionY() - topY) / kCellSize;
        const int j = static_cast<int>(steps);
        // Only a piece exactly on a stacking position counts. The equality also rejects a piece
        // slightly below the entry row, whose negative fraction is truncated to j = 0.
        if (j >= 0 && j < span && static_cast<float>(j) == steps && e->getPositionY() == getPos(n - j, col).y)
            taken |= 1u << j;
    }
    int k = 0;
    for (int j = 0; j < span; ++j)
        if (taken & (1u << j)) ++k;
    // For n = 0 with pieces waiting at rows 0 and -1, k is 2 and the new one starts at row -2. It
    // joins the element list only afterwards, so it does not count itself.
    piece->setPosition(getPos(n - k, col));
    dc->addElement(piece);
    if (CGameRect* cell = getRect(n, col)) ++cell->m_nPass;
    return piece;
}

// Finds the piece that will fill (row, col) and records its way in path. The straight search adds
// nothing to path, because the caller has already put the target there.
CBoxSprite* CGameMap::getFatherBox(int row, int col, std::vector<eng::Vec2>& path, bool straight) {
    if (!straight) {
        // Diagonal case: the piece slides in at the top of the empty run above the cell.
        int b = 0;
        for (int n = row - 1; n >= 0; --n) {
            CGameRect* cell = getRect(n, col);
            if (!cell) break;
            if (m_landArr[n][col] == 1) continue;
            if (m_landArr[n][col] == 2 && !cell->getBoxSprite(LAYER_BOX) && cell->m_layer[LAYER_BOX] == 0 &&
                cell->m_layer[LAYER_BLOCK] == 0) {
                ++b;
                continue;
            }
            break;
        }
        // Tries the highest cell of the empty run first. For row 6 with rows 5 and 4 empty and row
        // 3 blocked, b is 2 and rows 4, 5 and 6 are tried in that order.
        for (int i = row - b; i <= row; ++i) {
            CBoxSprite* found = getFatherBox(i, col, path);
            if (!found) continue;
            CGameRect* cell = getRect(i, col);
            if (cell) ++cell->m_nPass;
            path.push_back(getPos(i, col));
            return found;
        }
        return nullptr;
    }
    for (int n = row - 1; n >= 0; --n) {
        // Tested before the cell itself: if the column is playable only from row 3 down, a search
        // for row 3 creates its piece at row 2 at once.
        if (!hasPlayableAbove(n, col)) return createTopPiece(n, col, true);
        CGameRect* cell = getRect(n, col);
        if (!cell || cell->m_layer[LAYER_LAND] != 2) continue;
        CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
        if (piece && cell->checkBoxIsCanDown()) {
            ++cell->m_nPass;
            return piece;
        }
        // A block or a piece that cannot fall shuts off everything above it, so the search must
        // not look past it.
        if (cell->m_layer[LAYER_BLOCK] != 0 || piece) return nullptr;
    }
    return nullptr;
}

// One step up: straight above first, then the two diagonals. Nested calls always work on a smaller
// row, so the recursion ends. Positions are appended as the calls return, so behind the target at
// the head of path they run from the source towards the target.
CBoxSprite* CGameMap::getFatherBox(int row, int col, std::vector<eng::Vec2>& path) {
    const int U = row - 1;
    if (U < 0) return nullptr;
    if (!hasPlayableAbove(U, col)) return createTopPiece(U, col, false);

    CGameRect* A = getRect(U, col);
    if (A && A->m_layer[LAYER_LAND] == 2) {
        CBoxSprite* found = nullptr;
        // A positive count means pieces have already been routed through this cell, so a source
        // further up is tried before the cell's own piece.
        if (A->m_nPass > 0) found = getFatherBox(U, col, path);
        if (!found && A->getBoxSprite(LAYER_BOX) && A->m_layer[LAYER_LOCK] == 0) found = A->getBoxSprite(LAYER_BOX);
        if (found) {
            ++A->m_nPass;
            path.push_back(getPos(U, col));
            return found;
        }
    }
    // Right is tried before left.
    for (int side : {1, -1}) {
        CGameRect* S = getRect(U, col + side);
        if (!S || S->m_layer[LAYER_LAND] != 2) continue;
        CBoxSprite* found = nullptr;
        CBoxSprite* own = S->getBoxSprite(LAYER_BOX);
        // A side piece is taken only while nothing has been routed through its cell. An empty side
        // cell may instead pass on a piece from higher up.
        if (S->m_nPass == 0 && own && S->m_layer[LAYER_LOCK] == 0) {
            found = own;
        } else if (S->m_layer[LAYER_BLOCK] == 0 && !own && S->m_layer[LAYER_BOX] == 0) {
            // Only when the side cell would not drain straight down into its own column.
            CGameRect* beside = getRect(row, col + side);
            if (beside && (beside->m_layer[LAYER_BLOCK] != 0 || beside->getBoxSprite(LAYER_BOX)))
                found = getFatherBox(U, col + side, path, false);
        }
        if (found) {
            ++S->m_nPass;
            path.push_back(getPos(U, col + side));
            return found;
        }
    }
    return nullptr;
}

// Moves the piece on the model at once and starts its animation. The old position is read first,
// so the source cell is still known whatever the next two calls change on the piece.
void CGameMap::moveInto(CBoxSprite* piece, CGameRect* target, std::vector<eng::Vec2>& path) {
    const int oldRow = piece->m_nRow, oldCol = piece->m_nCol;
    target->setBoxSprite(piece);
    piece->moveGravity(path);
    if (oldRow >= 0) {
        if (CGameRect* old = getRect(oldRow, oldCol)) {
            // The source is emptied only if it still holds this piece; a new piece was never
            // placed in its entry cell.
            if (old != target && old->getBoxSprite(LAYER_BOX) == piece) old->setBoxSpriteNull(LAYER_BOX);
            // Refreshing the source makes it a candidate again, so the rows above can refill it in
            // the same sweep.
            updateCell(old);
        }
    }
    updateCell(target);
}

bool CGameMap::downBox() {
    m_lastMoveVec.clear();
    auto straightStep = [this](int r, int c) {
        CGameRect* cell = getRect(r, c);
        std::vector<eng::Vec2> path{getPos(r, c)};
        CBoxSprite* piece = getFatherBox(r, c, path, true);
        // Recorded even when no piece was found, so m_lastMoveVec can name cells that stayed
        // empty.
        m_lastMoveVec.emplace_back(r, c);
        if (piece) moveInto(piece, cell, path);
        return piece != nullptr;
    };
    // Bottom to top, so a cell emptied by a fall is visited after the one it fed: with rows 8 and
    // 9 empty, row 9 takes the piece of row 7, then row 8 takes the one of row 6.
    for (int r = 10; r >= 1; --r)
        for (int c = 1; c <= 10; ++c)
            if (isCandidate(r, c) && checkIsCanDownStraight(r, c)) straightStep(r, c);
    // The straight pass also raised these counts; the diagonal search must start from zero, or it
    // would refuse side pieces. They are then kept across restarts.
    for (CGameRect* cell : m_cells) cell->m_nPass = 0;

    int restarts = 0;
    bool restart = true;
    while (restart) {
        restart = false;
        for (int r = 10; r >= 1 && !restart; --r) {
            for (int c = 1; c <= 10; ++c) {
                if (isCandidate(r, c) && checkIsCanDownStraight(r, c) && straightStep(r, c) &&
                    checkIsCanDownStraight(r, c))
                    c = 0;  // scan the row again from column 1
            }
            for (int c = 1; c <= 10; ++c) {
                // Diagonal filling is only for cells that cannot be fed from straight above, after
                // the row's straight fills are done.
                if (!isCandidate(r, c) || checkIsCanDownStraight(r, c)) continue;
                CGameRect* cell = getRect(r, c);
                std::vector<eng::Vec2> path{getPos(r, c)};
                CBoxSprite* piece = getFatherBox(r, c, path, false);
                m_lastMoveVec.emplace_back(r, c);
                if (!piece) continue;
                if (!checkIsCanDownStraight(r, c)) ++cell->m_nPass;
                moveInto(piece, cell, path);
                // If the column above is still closed, the sweep starts again from row 10, because
                // the slide has changed which cells are empty.
                if (!checkIsCanDownStraight(r, c)) {
                    if (++restarts > kRestartLimit) {
                        eng::logLevel(eng::LogLevel::Error, "CGameMap::downBox: stopped after %d restarts", restarts);
                        break;
                    }
                    restart = true;
                    break;
                }
            }
        }
    }
    for (CGameRect* cell : m_cells) cell->m_nPass = 0;
    // True even when nothing moved, so the result does not tell whether pieces are falling.
    return true;
}
