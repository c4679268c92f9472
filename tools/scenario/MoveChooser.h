// The bot's choice of a move on a board snapshot, the way a decent player
// picks one: a move that combines two specials or a rainbow with a piece, or
// that makes a special, beats one that serves the level's target, which beats
// any other legal move. The chooser only reasons about the board; the move is
// then made through the real touch path by the caller.
#pragma once

#include <string>
#include <vector>

#include "BoardSnapshot.h"

namespace scenario {

enum class MoveKind {
    Plain = 0,        // makes a match, nothing more
    Target = 1,       // its match serves the level's target
    Special = 2,      // its match creates a special piece
    Combination = 3,  // two specials, or a rainbow and a piece: fires without a match
};

const char* moveKindName(MoveKind kind);

struct Move {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    MoveKind kind = MoveKind::Plain;
    int score = 0;  // higher is better; ordered by kind first
};

// A piece the player may touch and swap: a playable cell with a piece that is
// neither grey nor black, no blocker and no ice block.
bool isSwappable(const BoardSnapshot& board, int row, int col);

// Every legal swap that does something (a match or a combination), each once,
// scored. Scan order: rows top to bottom, columns left to right, right
// neighbour before the one below.
std::vector<Move> listMoves(const BoardSnapshot& board, const LevelGoal& goal);

// The best of listMoves; false when the board offers no move.
bool chooseMove(const BoardSnapshot& board, const LevelGoal& goal, Move& out);

}  // namespace scenario
