// The step tables of every guided tutorial: how many steps a level's
// tutorial has, how each step takes touches (advance by itself, capture every
// touch), which board cells or screen rectangle it lets through, and where its
// pointing hand goes. Plain data, shared by the overlay, the pictures' test
// and the play bot, so the three can never disagree.
#pragma once

#include <vector>

namespace TeachSteps {

struct Cell {
    int row = 0;
    int col = 0;
};

enum GateKind {
    GATE_NONE,   // every touch refused
    GATE_ANY,    // every point allowed
    GATE_CELLS,  // the listed board cells only
    GATE_RECT,   // a screen rectangle (design points, y up)
};

struct Gate {
    GateKind kind = GATE_NONE;
    std::vector<Cell> cells;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // A swap step: two neighbouring cells whose exchange the step demonstrates.
    bool isSwap() const { return kind == GATE_CELLS && cells.size() == 2; }
};

enum HandKind { HAND_NONE, HAND_CELL, HAND_POINT };

struct Hand {
    HandKind kind = HAND_NONE;
    Cell cell;           // HAND_CELL
    float x = 0, y = 0;  // HAND_POINT, in the overlay's (screen) coordinates
    int movement = 0;    // 0 tap, 1 drag one cell down, 2 drag one cell right
};

struct Step {
    bool advance = false;  // moves on by itself once its picture has faded out
    bool capture = false;  // takes every touch; the first one ends the step
    Gate gate;
    Hand hand;
    bool onDialog = false;  // shown on the level start dialog (levels 8, 25, 29, steps 1-2)
    int dialogBlock = -1;   // the dialog's block the step lets through (item 17-19 or start 2)
};

// The levels with a tutorial, in the order they are played (the order of the
// step texts).
const std::vector<int>& levels();
// Steps of the level's tutorial; 0 without one.
int stepCount(int level);
// The steps played in the level (the dialog tutorials start at step 3).
int firstLevelStep(int level);
bool isDialogTutorial(int level);
// The step's table row; a step outside the tutorial refuses everything.
Step step(int level, int step);
// Index of the level's first step in the list of step texts; -1 without a tutorial.
int firstTextIndex(int level);
// The picture's number: level * 1000 + step.
inline int pictureId(int level, int step) { return level * 1000 + step; }

}  // namespace TeachSteps
