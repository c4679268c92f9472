// Match detection on the colour grid, the shapes that earn specials, and the hint.
#include <algorithm>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"

namespace {

// A run being scanned; at most 9 cells long.
struct Run {
    // Filled from index 0; slots at n and beyond may hold cells of an earlier run and mean
    // nothing.
    sPosInfo cells[10];
    int n = 0;
};

}  // namespace

// Adds to the delete list without clearing it first, unlike checkDelete. Cells already listed are
// skipped, because deleteBox counts entries to recognise a shape and would count a repeated cell
// twice.
void CGameMap::pushDeleteIntoDelVec(const std::vector<sPosInfo>& run) {
    for (const sPosInfo& p : run)
        if (std::find(m_deleteVec.begin(), m_deleteVec.end(), p) == m_deleteVec.end()) m_deleteVec.push_back(p);
}

// Scans rows first and then columns, collecting each run of three or more equal values. A cell on
// both a horizontal and a vertical run is kept once, at its horizontal place. The resulting order
// matters: deleteBox walks the list by index and picks some specials by position in it.
bool CGameMap::checkDelete() {
    m_deleteVec.clear();
    Run run;
    // Ends the current run: its cells are kept only from a length of three, and n goes back to 0
    // either way.
    auto close = [this, &run]() {
        if (run.n >= 3) {
            for (int i = 0; i < run.n; ++i)
                if (std::find(m_deleteVec.begin(), m_deleteVec.end(), run.cells[i]) == m_deleteVec.end())
                    m_deleteVec.push_back(run.cells[i]);
        }
        run.n = 0;
    };
    // Rows 10 and column 10 are border cells (always 0): they only close the last run.
    for (int pass = 0; pass < 2; ++pass) {
        for (int a = 1; a <= 10; ++a) {
            close();
            int prev = 0;
            for (int b = 1; b <= 9; ++b) {
                const int r = pass == 0 ? a : b;
                const int c = pass == 0 ? b : a;
                const int v = m_boxArr[r][c];
                if (v == 0) {
                    close();
                } else {
                    // Values above 6 never join a run, even with their equals. In a row 2 2 2 3 7
                    // 7 7 the 3 closes the three 2s, which are kept, while every 7 closes what
                    // came before it, so no run of 7s grows past one cell.
                    if (v != prev || prev > 6) close();
                    // n is at most 8 before this write, since each line starts with close() and
                    // feeds in nine cells.
                    run.cells[run.n++] = sPosInfo(r, c);
                }
                prev = v;
            }
        }
        close();
    }
    return !m_deleteVec.empty();
}

bool CGameMap::findIsLastMove(int row, int col) const {
    return std::find(m_lastMoveVec.begin(), m_lastMoveVec.end(), sPosInfo(row, col)) != m_lastMoveVec.end();
}

// The shape steps only write to mark; the board changes afterwards, in one loop for the hits and
// one for the new specials. An entry claimed by an earlier step is out of reach of the later ones,
// so the order of the steps decides which special a mixed shape gives.
void CGameMap::deleteBox() {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    const bool rage = dc->m_bRage;
    // A copy, so the indices shared by list, colour and mark stay valid whatever the calls below
    // do to m_deleteVec.
    const std::vector<sPosInfo> list = m_deleteVec;
    const int n = static_cast<int>(list.size());
    // mark is 0 for an unassigned entry, 1 for one used up by a shape, and otherwise the style of
    // the special to create there. The later tests for 2 and above rely on no style used here
    // being 0 or 1. Colours are saved now because the hits empty cells before the specials are
    // made.
    std::vector<int> colour(n), mark(n, 0);
    for (int i = 0; i < n; ++i) {
        CGameRect* cell = getRect(list[i].row, list[i].col);
        colour[i] = cell ? cell->m_layer[LAYER_BOX] : 0;
    }
    // The unassigned entry of d's colour at d + (dr, dc), or -1.
    auto at = [&](int d, int dr, int dcl) {
        for (int h = 0; h < n; ++h)
            if (h != d && mark[h] == 0 && colour[h] == colour[d] && list[h].row == list[d].row + dr &&
                list[h].col == list[d].col + dcl)
                return h;
        return -1;
    };
    // d followed by every unassigned entry of its colour at one of the offsets, in list order.
    auto group = [&](int d, int dr, int dcl, int steps) {
        // The offsets point one way only, so d has to be the left or top end of the line. With 4
        // steps a full line gives five entries; a gap makes the result shorter, which is how the
        // callers reject it.
        std::vector<int> g{d};
        for (int h = 0; h < n; ++h) {
            if (h == d || mark[h] != 0 || colour[h] != colour[d]) continue;
            for (int s = 1; s <= steps; ++s)
                if (list[h].row == list[d].row + dr * s && list[h].col == list[d].col + dcl * s) {
                    g.push_back(h);
                    break;
                }
        }
        return g;
    };
    auto inLastMove = [&](int i) { return findIsLastMove(list[i].row, list[i].col); };

    // 1. Five in a line: a rainbow in the third place.
    for (int d = 0; d < n; ++d) {
        if (mark[d] != 0) continue;
        std::vector<int> g = group(d, 0, 1, 4);
        if (g.size() != 5) g = group(d, 1, 0, 4);
        if (g.size() != 5) continue;
        for (int i : g) mark[i] = 1;
        // Overwrites the 1 just set. For a row matched in columns 2 to 6, g[2] is column 4.
        mark[g[2]] = BOX_STYLE_CAIHONG;
    }
    // 2-4. L, T and cross shapes: a bomb (rage: a rainbow) at the corner, junction or centre.
    struct Arm {
        int dr, dc;
    };
    using ArmSet = std::vector<Arm>;
    const std::vector<ArmSet> shapes[3] = {
        {{{0, -1}, {0, -2}, {-1, 0}, {-2, 0}},
         {{0, 1}, {0, 2}, {-1, 0}, {-2, 0}},
         {{0, 1}, {0, 2}, {1, 0}, {2, 0}},
         {{0, -1}, {0, -2}, {1, 0}, {2, 0}}},
        {{{0, -1}, {0, 1}, {-1, 0}, {-2, 0}},
         {{0, -1}, {0, -2}, {-1, 0}, {1, 0}},
         {{0, -1}, {0, 1}, {1, 0}, {2, 0}},
         {{0, 1}, {0, 2}, {-1, 0}, {1, 0}}},
        {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
    };
    // Every entry is tried for the L shapes before any T, and for the T shapes before the cross.
    // With d at (5, 5) and its colour at (5, 4), (5, 3), (4, 5) and (3, 5), the first L set
    // matches: the four arms get 1 and (5, 5) gets the special.
    for (const auto& sets : shapes) {
        for (int d = 0; d < n; ++d) {
            if (mark[d] != 0) continue;
            for (const ArmSet& set : sets) {
                int idx[4];
                bool all = true;
                for (int k = 0; k < 4 && all; ++k) all = (idx[k] = at(d, set[k].dr, set[k].dc)) >= 0;
                if (!all) continue;
                for (int k : idx) mark[k] = 1;
                mark[d] = rage ? BOX_STYLE_CAIHONG : BOX_STYLE_ZHADAN;
                break;
            }
        }
    }
    // 5. Four in a line: a clearer across the line (rage: a bomb) where the move landed, else in the third place.
    for (int d = 0; d < n; ++d) {
        if (mark[d] != 0) continue;
        bool horizontal = true;
        std::vector<int> g = group(d, 0, 1, 3);
        if (g.size() != 4) {
            horizontal = false;
            g = group(d, 1, 0, 3);
            if (g.size() != 4) continue;
        }
        // For a match in row 4, columns 2 to 5, this is column 4, unless the last move landed on,
        // say, column 3. If two cells of the line belong to the last move, the first in group
        // order wins.
        int special = g[2];
        for (int i : g)
            if (inLastMove(i)) {
                special = i;
                break;
            }
        for (int i : g) mark[i] = 1;
        mark[special] = rage ? BOX_STYLE_ZHADAN : (horizontal ? BOX_STYLE_COL : BOX_STYLE_ROW);
    }
    // 6. Rage mode: three in a line gives a clearer where the move landed.
    if (rage) {
        for (int d = 0; d < n; ++d) {
            if (mark[d] != 0) continue;
            auto after = [&](int dr, int dcl) {
                const int h = at(d, dr, dcl);
                // Both partners must stand later in the list than d, so d is the earliest entry of
                // its three.
                return h > d ? h : -1;
            };
            bool horizontal = true;
            int a = after(0, 1), b = after(0, 2);
            if (a < 0 || b < 0) {
                horizontal = false;
                a = after(1, 0);
                b = after(2, 0);
                if (a < 0 || b < 0) continue;
            }
            const int g[3] = {d, a, b};
            int special = -1;
            for (int i : g)
                if (inLastMove(i)) {
                    special = i;
                    break;
                }
            for (int i : g) mark[i] = 1;
            // When none of the three belongs to the last move, they all keep mark 1 and are
            // cleared without leaving a special.
            if (special >= 0) mark[special] = horizontal ? BOX_STYLE_COL : BOX_STYLE_ROW;
        }
    }
    // 7. Clear. A piece that becomes a special shrinks away without its burst.
    std::vector<CBoxSprite*> flagged(n, nullptr);
    for (int i = 0; i < n; ++i) {
        CGameRect* cell = getRect(list[i].row, list[i].col);
        if (!cell) continue;
        CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
        if (piece && mark[i] >= 2) {
            // The flag has to be up before hurt() starts the piece's death. The pointer is kept so
            // that the next loop can recognise a piece that hurt() left in its cell.
            piece->m_bReplaced = true;
            flagged[i] = piece;
        }
        cell->hurt(0.f);
    }
    // 8. Create the specials.
    for (int i = 0; i < n; ++i) {
        if (mark[i] < 2) continue;
        CGameRect* cell = getRect(list[i].row, list[i].col);
        if (!cell) continue;
        // Has no effect while the slot is taken. hurt() on a locked cell removes only the lock, so
        // the old piece is still there and is the one fetched next.
        cell->changeRect(LAYER_BOX, colour[i]);
        CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
        if (!piece) continue;
        if (piece == flagged[i]) piece->m_bReplaced = false;  // it survived (ice block) and becomes the special
        piece->runAnimation(mark[i]);
        if (mark[i] == BOX_STYLE_CAIHONG) {
            // The piece carries the matched colour up to here, so the element's value and the
            // cell's code are both switched; changing one alone would leave them disagreeing.
            piece->m_nValue = COLOR_CAIHONG;
            cell->m_layer[LAYER_BOX] = COLOR_CAIHONG;
        }
    }
    // Matching reads m_boxArr rather than the cells, so this comes after the last layer change.
    updateBoxArr();
}

// Appends the pieces of the first possible move found and stops there. out is not cleared, and it
// gains nothing when no rule matches.
void CGameMap::findDelete(std::vector<CBoxSprite*>& out) {
    auto piece = [this](int r, int c) -> CBoxSprite* {
        CGameRect* cell = getRect(r, c);
        return cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
    };
    const int nr[4] = {0, -1, 0, 1}, nc[4] = {-1, 0, 1, 0};  // left, up, right, down
    // 1. A rainbow next to a coloured piece.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CBoxSprite* p = piece(r, c);
            if (!p || p->m_nStyle != BOX_STYLE_CAIHONG) continue;
            for (int i = 0; i < 4; ++i) {
                CGameRect* cell = getRect(r + nr[i], c + nc[i]);
                CBoxSprite* q = cell ? cell->getBoxSprite(LAYER_BOX) : nullptr;
                if (q && cell->m_layer[LAYER_LOCK] == 0 && isPlainColour(q->m_nValue)) {
                    out.push_back(p);
                    out.push_back(q);
                    return;
                }
            }
        }
    // 2. Two line clearers or bombs side by side.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CBoxSprite* p = piece(r, c);
            if (!p || p->m_nStyle < 3 || p->m_nStyle > 5) continue;
            for (int i = 0; i < 4; ++i) {
                CBoxSprite* q = piece(r + nr[i], c + nc[i]);
                if (q && q->m_nStyle >= 3 && q->m_nStyle <= 5) {
                    out.push_back(p);
                    out.push_back(q);
                    return;
                }
            }
        }
    // 3. Sixteen colour patterns: three cells (mover among them) and where the mover goes.
    struct Pattern {
        int cells[3][2];
        int mover;
        int to[2];
    };
    static const Pattern kPatterns[16] = {
        {{{0, 0}, {1, 1}, {2, 0}}, 1, {1, 0}},      {{{0, -1}, {1, 0}, {0, 1}}, 1, {0, 0}},
        {{{0, 0}, {1, -1}, {2, 0}}, 1, {1, 0}},     {{{0, -1}, {-1, 0}, {0, 1}}, 1, {0, 0}},
        {{{0, 0}, {-2, 0}, {-3, 0}}, 0, {-1, 0}},   {{{0, 0}, {0, -2}, {0, -3}}, 0, {0, -1}},
        {{{0, 0}, {0, 2}, {0, 3}}, 0, {0, 1}},      {{{0, 0}, {2, 0}, {3, 0}}, 0, {1, 0}},
        {{{0, 0}, {1, -1}, {1, -2}}, 0, {1, 0}},    {{{0, 0}, {-1, -1}, {-1, -2}}, 0, {-1, 0}},
        {{{0, 0}, {-1, -1}, {-2, -1}}, 0, {0, -1}}, {{{0, 0}, {-1, 1}, {-2, 1}}, 0, {0, 1}},
        {{{0, 0}, {-1, 1}, {-1, 2}}, 0, {-1, 0}},   {{{0, 0}, {1, 1}, {1, 2}}, 0, {1, 0}},
        {{{0, 0}, {1, 1}, {2, 1}}, 0, {0, 1}},      {{{0, 0}, {1, -1}, {2, -1}}, 0, {0, -1}},
    };
    auto inGrid = [](int r, int c) { return r >= 0 && c >= 0 && r < kGridSize && c < kGridSize; };
    // The pattern is the outer loop, so an earlier pattern anywhere on the board beats a later
    // one. The first pattern at (2, 3) needs one colour at (2, 3), (3, 4) and (4, 3); moving (3,
    // 4) left to (3, 3) completes rows 2 to 4 of column 3.
    for (const Pattern& p : kPatterns) {
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 9; ++c) {
                int rr[3], cc[3];
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    rr[k] = r + p.cells[k][0];
                    cc[k] = c + p.cells[k][1];
                    inside = inside && inGrid(rr[k], cc[k]);
                }
                const int tr = r + p.to[0], tc = c + p.to[1];
                // m_boxArr is indexed directly below, and offsets reach up to three cells away:
                // from row 2, an offset of -3 gives row -1.
                if (!inside || !inGrid(tr, tc)) continue;
                // Patterns 1-4 compare with their first cell, the others with the mover (their first cell too).
                const int v = m_boxArr[rr[0]][cc[0]];
                if (!isPlainColour(v)) continue;
                bool same = true;
                for (int k = 0; k < 3; ++k) same = same && m_boxArr[rr[k]][cc[k]] == v;
                if (!same) continue;
                CGameRect* mover = getRect(rr[p.mover], cc[p.mover]);
                CGameRect* target = getRect(tr, tc);
                // With true, an empty cell is refused too, so the hint is always a swap of two
                // pieces and neither cell may hold a blocker or a lock.
                if (!mover || !target || !mover->checkBoxIsCanExchange(true) || !target->checkBoxIsCanExchange(true))
                    continue;
                for (int k = 0; k < 3; ++k)
                    if (CBoxSprite* e = piece(rr[k], cc[k])) out.push_back(e);
                return;
            }
        }
    }
}
