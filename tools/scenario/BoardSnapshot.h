// A copy of the board model at one moment: what the `board` command prints
// and what the bot reasons about. Plain values only, so the bot's move
// chooser can be tried on hand-made boards.
#pragma once

#include <string>
#include <vector>

namespace scenario {

constexpr int kGrid = 11;  // rows and columns, border ring included

struct CellState {
    int layer[7] = {0, 0, 0, 0, 0, 0, 0};  // layer 0 is the land code (2 = playable)
    int style = 0;                         // style of the piece element; 0 without one
    bool hasPiece = false;                 // a piece element sits on layer 3
};

struct BoardSnapshot {
    CellState cells[kGrid][kGrid];

    CellState& at(int row, int col) { return cells[row][col]; }
    const CellState& at(int row, int col) const { return cells[row][col]; }
    bool playable(int row, int col) const {
        return row >= 1 && row <= 9 && col >= 1 && col <= 9 && cells[row][col].layer[0] == 2;
    }
};

// The level's target as far as the bot cares (from the counter store).
struct LevelGoal {
    int mode = 0;  // 1 ice, 2 stones, 3 colours, 4 boss, 5 monsters
    int ice = 0;
    int stone = 0;
    int colours[6] = {-1, -1, -1, -1, -1, -1};  // still to collect; -1 = not a target
    int monster = 0;
    std::vector<int> bossColours;  // colours that hurt the boss
};

// Rows 1 to 9, one line each: cells separated by one space, "#" for a cell
// that is not playable, otherwise "A.B.C.D.E/S" (layers 1 to 5, piece style).
std::vector<std::string> formatBoard(const BoardSnapshot& board);

// Reads the 9 lines back (for tests and hand-made boards); false on a malformed line.
bool parseBoard(const std::vector<std::string>& lines, BoardSnapshot& out, std::string& reason);

}  // namespace scenario
