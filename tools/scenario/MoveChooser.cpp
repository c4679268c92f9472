/*
 * Tries every swap of neighbouring pieces on a board snapshot, scores those that do something and
 * picks the best. listMoves walks the inner 9 by 9 cells and hands each pair to tryMove, which
 * scores combinations directly and otherwise swaps two colours in a copied grid and has evaluate
 * count the matches. chooseMove then compares by kind first and by score second. No state is kept
 * between calls and the snapshot is never changed, so equal input gives equal moves.
 */
#include "MoveChooser.h"

#include <algorithm>

namespace scenario {

namespace {

constexpr int kRainbowStyle = 2;

bool matchable(int code) { return code >= 1 && code <= 6; }

struct Grid {
    int v[kGrid][kGrid] = {};
};

Grid colourGrid(const BoardSnapshot& b) {
    Grid g;
    // Rows and columns run from 1 to 9; cells outside that or not playable stay 0, which no run
    // can pass through.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (b.playable(r, c)) g.v[r][c] = b.at(r, c).layer[3];
    return g;
}

// Length of the run of equal matchable codes through (r, c) along (dr, dc).
int runThrough(const Grid& g, int r, int c, int dr, int dc) {
    const int v = g.v[r][c];
    // A code outside 1 to 6 has no run, so neighbouring empty cells do not count as a match.
    // Otherwise the cell itself counts once and both directions add to it: every cell of a row of
    // three gets 3.
    if (!matchable(v)) return 0;
    int n = 1;
    for (int rr = r + dr, cc = c + dc; rr >= 1 && rr <= 9 && cc >= 1 && cc <= 9 && g.v[rr][cc] == v; rr += dr, cc += dc)
        ++n;
    for (int rr = r - dr, cc = c - dc; rr >= 1 && rr <= 9 && cc >= 1 && cc <= 9 && g.v[rr][cc] == v; rr -= dr, cc -= dc)
        ++n;
    return n;
}

struct MatchInfo {
    int cells = 0;   // matched cells
    int made = 0;    // 0 none, 1 line clearer, 2 bomb, 3 rainbow
    int fired = 0;   // existing specials inside the match
    int served = 0;  // target units the match works toward
    int lowest = 0;  // lowest row touched (cascades start low)
};

bool isTargetColour(const LevelGoal& goal, int colour) {
    // The test also protects the index below: colours 1 to 6 map to slots 0 to 5. In mode 3 a
    // colour whose remaining count has reached 0 is no longer a target.
    if (!matchable(colour)) return false;
    if (goal.mode == 3) return goal.colours[colour - 1] > 0;
    if (goal.mode == 4)
        return std::find(goal.bossColours.begin(), goal.bossColours.end(), colour) != goal.bossColours.end();
    return false;
}

MatchInfo evaluate(const BoardSnapshot& b, const Grid& g, const LevelGoal& goal) {
    MatchInfo info;
    bool matched[kGrid][kGrid] = {};
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            const int h = runThrough(g, r, c, 0, 1);
            const int v = runThrough(g, r, c, 1, 0);
            if (h < 3 && v < 3) continue;
            matched[r][c] = true;
            ++info.cells;
            info.lowest = std::max(info.lowest, r);
            int made = 0;
            // The order decides: a run of five counts as a rainbow even when it also crosses
            // another run. A cell with runs of 3 both ways gives 2, and a single run of 4 gives 1.
            if (h >= 5 || v >= 5) made = 3;
            else if (h >= 3 && v >= 3) made = 2;
            else if (h == 4 || v == 4) made = 1;
            // Only the best piece counts, so a match that would make several is scored like one
            // that makes the best of them.
            info.made = std::max(info.made, made);
            if (b.at(r, c).hasPiece && b.at(r, c).style >= 2) ++info.fired;
            if (isTargetColour(goal, g.v[r][c])) ++info.served;
            if (goal.mode == 1 && (b.at(r, c).layer[1] != 0 || b.at(r, c).layer[5] != 0) && goal.ice > 0) ++info.served;
        }
    }
    // Stones and monsters are broken by matches next to them.
    if (goal.mode == 2 || goal.mode == 5) {
        const int wanted = goal.mode == 2 ? 1 : 4;
        const int left = goal.mode == 2 ? goal.stone : goal.monster;
        for (int r = 1; r <= 9 && left > 0; ++r) {
            for (int c = 1; c <= 9; ++c) {
                if (!b.playable(r, c) || b.at(r, c).layer[2] != wanted) continue;
                // The bounds keep the look-up inside the inner grid. A target touched from two
                // sides is still counted once.
                const bool touched = (r > 1 && matched[r - 1][c]) || (r < 9 && matched[r + 1][c]) ||
                                     (c > 1 && matched[r][c - 1]) || (c < 9 && matched[r][c + 1]);
                if (touched) ++info.served;
            }
        }
    }
    return info;
}

bool tryMove(const BoardSnapshot& b, const LevelGoal& goal, int r1, int c1, int r2, int c2, Move& out) {
    if (!isSwappable(b, r1, c1) || !isSwappable(b, r2, c2)) return false;
    const CellState& a = b.at(r1, c1);
    const CellState& d = b.at(r2, c2);
    const int sa = a.hasPiece ? a.style : 0;
    const int sd = d.hasPiece ? d.style : 0;
    // `out` is written even when the swap later turns out to match nothing, so callers must read
    // it only after true.
    out = Move{r1, c1, r2, c2, MoveKind::Plain, 0};
    const bool bothSpecial = sa >= 2 && sd >= 2;
    const bool rainbowAndPiece = (sa == kRainbowStyle && sd < 2) || (sd == kRainbowStyle && sa < 2);
    if (bothSpecial || rainbowAndPiece) {
        out.kind = MoveKind::Combination;
        // Two rainbows clear the board; a rainbow with a special spreads it;
        // two line clearers or bombs still beat a rainbow with a plain piece.
        if (sa == kRainbowStyle && sd == kRainbowStyle) out.score = 300;
        else if (bothSpecial) out.score = sa == kRainbowStyle || sd == kRainbowStyle ? 250 : 200 + sa + sd;
        else out.score = 150;
        // Adding the lower row (1 to 9) breaks ties in favour of moves further down and is too
        // small to lift a lower group above a higher one: 150 + 9 stays under 200.
        out.score += std::max(r1, r2);
        return true;
    }
    Grid g = colourGrid(b);
    // The swap is made on a copy of the colours only. If it lines up no three equal colours the
    // move is not legal and is dropped.
    std::swap(g.v[r1][c1], g.v[r2][c2]);
    const MatchInfo m = evaluate(b, g, goal);
    if (m.cells == 0) return false;
    // Making a special outranks serving the target, so a match that does both is filed as Special.
    if (m.made > 0) out.kind = MoveKind::Special;
    else if (m.served > 0) out.kind = MoveKind::Target;
    // A match of four ending in row 6, with no target or special in it, scores 40 + 4 + 6 = 50. A
    // match of three target cells in row 9 scores 18 + 3 + 9 = 30.
    out.score = m.made * 40 + m.served * 6 + m.fired * 8 + m.cells + m.lowest;
    return true;
}

}  // namespace

const char* moveKindName(MoveKind kind) {
    switch (kind) {
        case MoveKind::Combination: return "combination";
        case MoveKind::Special: return "special";
        case MoveKind::Target: return "target";
        case MoveKind::Plain: break;
    }
    // Plain leaves the switch and ends here, so the function returns a name for any value.
    return "plain";
}

bool isSwappable(const BoardSnapshot& b, int row, int col) {
    if (!b.playable(row, col)) return false;
    const CellState& cell = b.at(row, col);
    const int piece = cell.layer[3];
    return cell.layer[2] == 0 && cell.layer[4] == 0 && piece != 0 && piece != 8 && piece != 9;
}

std::vector<Move> listMoves(const BoardSnapshot& board, const LevelGoal& goal) {
    std::vector<Move> moves;
    Move m;
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            // Looking only right and down visits each pair of neighbours once; the limits at 9
            // keep the partner inside the inner grid.
            if (c < 9 && tryMove(board, goal, r, c, r, c + 1, m)) moves.push_back(m);
            if (r < 9 && tryMove(board, goal, r, c, r + 1, c, m)) moves.push_back(m);
        }
    }
    return moves;
}

bool chooseMove(const BoardSnapshot& board, const LevelGoal& goal, Move& out) {
    const std::vector<Move> moves = listMoves(board, goal);
    if (moves.empty()) return false;
    auto better = [](const Move& x, const Move& y) {
        // The enum's numbers are the ranking, so reordering them would change the bot's play. A
        // Special with score 50 beats a Target with score 60.
        if (x.kind != y.kind) return static_cast<int>(x.kind) > static_cast<int>(y.kind);
        return x.score > y.score;
    };
    out = moves.front();
    for (const Move& m : moves)
        if (better(m, out)) out = m;
    return true;
}

}  // namespace scenario
