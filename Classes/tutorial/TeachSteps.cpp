/*
 * Builds the touch rules and the pointing hand of each tutorial step in code. step() starts from a
 * default row that refuses touches and fills it in by level and step number, using the small gate
 * and hand builders. The level list, the step counts and the rows must agree: the text index is a
 * running sum of the counts in list order, so changing one count shifts the texts of the levels
 * after it.
 */
#include "tutorial/TeachSteps.h"

#include <algorithm>

namespace TeachSteps {

namespace {

Gate cells(std::initializer_list<Cell> list) {
    Gate g;
    g.kind = GATE_CELLS;
    g.cells = list;
    return g;
}

// The arguments are left, right, bottom, top, not two corner points: rect(405, 500, 0, 95) is 95
// points wide and 95 high, standing on the bottom edge.
Gate rect(float x0, float x1, float y0, float y1) {
    Gate g;
    g.kind = GATE_RECT;
    g.x0 = x0, g.x1 = x1, g.y0 = y0, g.y1 = y1;
    return g;
}

Gate any() {
    Gate g;
    g.kind = GATE_ANY;
    return g;
}

// The cell is where the drag begins, so the gate's other cell must lie in the direction of the
// movement: handAt(2, 4, 1) goes with cells (2, 4) and (3, 4), and movement 2 goes with the next
// column.
Hand handAt(int row, int col, int movement) {
    Hand h;
    h.kind = HAND_CELL;
    h.cell = {row, col};
    h.movement = movement;
    return h;
}

Hand handOn(float x, float y) {
    Hand h;
    h.kind = HAND_POINT;
    h.x = x, h.y = y;
    h.movement = 0;
    return h;
}

// The bottom bar's buttons, as their tutorial steps let them through.
Gate freeSwapButton() { return rect(405, 500, 0, 95); }
Gate extraMovesButton() { return rect(540, 635, 0, 95); }
Gate ultimateButton() { return rect(10, 94, 10, 102); }
Gate hammerButton() { return rect(40, 135, 0, 95); }
Gate reshuffleButton() { return rect(175, 270, 0, 95); }
Gate wandButton() { return rect(310, 405, 0, 95); }

}  // namespace

// A level added here also needs a count in stepCount() and rows in step(), and its place in the
// list must match the place of its texts.
const std::vector<int>& levels() {
    static const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 25, 28, 29, 38, 41, 61, 91};
    return list;
}

int stepCount(int level) {
    switch (level) {
        case 5:
        case 7:
        case 91: return 1;
        case 1:
        case 3:
        case 4:
        case 11:
        case 28:
        case 38:
        case 61: return 2;
        case 2:
        case 6:
        case 21:
        case 41: return 3;
        case 8:
        case 25:
        case 29: return 3;
        case 10: return 4;
        case 9: return 5;
        default: return 0;
    }
}

bool isDialogTutorial(int level) { return level == 8 || level == 25 || level == 29; }

// Steps 1 and 2 of a dialog tutorial belong to the start dialog, so of the three steps of level 8
// only step 3 is left for the level itself.
int firstLevelStep(int level) { return isDialogTutorial(level) ? 3 : 1; }

// Adds up the steps of the levels listed before this one. For level 4 that is 2 + 3 + 2 = 7, so
// its two steps use texts 7 and 8. A level that is not listed runs through the loop and gives -1.
int firstTextIndex(int level) {
    int index = 0;
    for (int l : levels()) {
        if (l == level) return index;
        index += stepCount(l);
    }
    return -1;
}

Step step(int level, int k) {
    Step s;
    // Steps count from 1. A level without a tutorial has a count of 0, so each k fails here and
    // the default row goes back.
    if (k < 1 || k > stepCount(level)) return s;
    // A is a short name for true that keeps the rows narrow. flags(A, A) sets advance and capture,
    // flags(A, false) sets advance alone, and a row without flags leaves both false.
    const bool A = true;
    auto flags = [&s](bool advance, bool capture) {
        s.advance = advance;
        s.capture = capture;
    };
    switch (level) {
        case 1:
            if (k == 1) s.gate = cells({{2, 4}, {3, 4}}), s.hand = handAt(2, 4, 1);
            if (k == 2) flags(A, A), s.gate = any();
            break;
        case 2:
            if (k == 1) s.gate = cells({{1, 5}, {2, 5}}), s.hand = handAt(1, 5, 1);
            if (k == 2) flags(A, A), s.gate = any();
            if (k == 3) s.gate = cells({{2, 5}, {3, 5}}), s.hand = handAt(2, 5, 1);
            break;
        case 3:
            if (k == 1) s.gate = cells({{2, 3}, {3, 3}}), s.hand = handAt(2, 3, 1);
            if (k == 2) s.gate = cells({{5, 3}, {5, 4}}), s.hand = handAt(5, 3, 2);
            break;
        // Both steps of level 4 share this row, so k is not tested.
        case 4: s.gate = cells({{2, 5}, {3, 5}}), s.hand = handAt(2, 5, 1); break;
        case 5:
        case 91: s.gate = cells({{2, 5}, {3, 5}}), s.hand = handAt(2, 5, 1); break;
        case 6:
            if (k == 1) flags(A, false), s.gate = freeSwapButton();
            if (k == 2) s.gate = cells({{3, 4}, {3, 5}}), s.hand = handAt(3, 4, 2);
            if (k == 3) flags(A, false), s.gate = extraMovesButton();
            break;
        case 7: s.gate = cells({{4, 6}, {4, 7}}), s.hand = handAt(4, 6, 2); break;
        case 8:
        case 25:
        case 29:
            // These are the two steps on the start dialog. Levels 25 and 29 open the gate to every
            // point, while level 8 keeps the refusing default and names its way through in
            // dialogBlock only.
            if (k <= 2) {
                flags(A, false);
                s.onDialog = true;
                if (level != 8) s.gate = any();
            }
            if (k == 1) {
                // The hand's x and the dialog block belong together: 158 with block 17, 313 with
                // 18 and 540 with 19. Change them as a pair.
                const float x = level == 8 ? 158 : level == 25 ? 313 : 540;
                s.hand = handOn(x, 358);
                s.dialogBlock = level == 8 ? 17 : level == 25 ? 18 : 19;
            }
            if (k == 2) s.hand = handOn(343, 243), s.dialogBlock = 2;
            if (k == 3) {
                if (level == 8) s.gate = cells({{4, 5}, {4, 6}}), s.hand = handAt(4, 5, 2);
                else flags(A, A), s.gate = any();
            }
            break;
        case 9:
            if (k == 1 || k == 2 || k == 4) flags(A, A), s.gate = any();
            // The hand points at the ultimate button itself, inside the rectangle
            // its step lets through.
            if (k == 3) flags(A, false), s.gate = ultimateButton(), s.hand = handOn(37, 56);
            if (k == 5) s.gate = cells({{2, 4}, {3, 4}}), s.hand = handAt(2, 4, 1);
            break;
        case 10:
            if (k == 3) s.gate = cells({{4, 7}, {4, 8}}), s.hand = handAt(4, 7, 2);
            else flags(A, A), s.gate = any();
            break;
        case 11:
            if (k == 1) flags(A, false), s.gate = hammerButton(), s.hand = handOn(135, 55);
            // A single cell makes isSwap() false, and movement 0 turns the hand's gesture into a
            // tap.
            if (k == 2) s.gate = cells({{2, 5}}), s.hand = handAt(2, 5, 0);
            break;
        case 21:
        case 41:
            if (k == 2) {
                // Level 21 swaps (2, 5) with (2, 6), and level 41 does the same one row further
                // on, in row 3. Their steps 1 and 3 take a touch anywhere.
                const int row = level == 21 ? 2 : 3;
                s.gate = cells({{row, 5}, {row, 6}}), s.hand = handAt(row, 5, 2);
            } else {
                flags(A, A), s.gate = any();
            }
            break;
        case 28:
            if (k == 1) flags(A, false), s.gate = reshuffleButton(), s.hand = handOn(210, 50);
            if (k == 2) flags(A, A), s.gate = any();
            break;
        case 38:
            // Set ahead of the step tests because both steps advance, the one on a board cell
            // included; the cell step of level 11 leaves the flag false.
            flags(A, false);
            if (k == 1) s.gate = wandButton(), s.hand = handOn(345, 50);
            if (k == 2) s.gate = cells({{3, 7}}), s.hand = handAt(3, 7, 0);
            break;
        case 61:
            if (k == 1) flags(A, A), s.gate = any();
            if (k == 2) s.gate = cells({{2, 7}, {3, 7}}), s.hand = handAt(2, 7, 1);
            break;
        default: break;
    }
    return s;
}

}  // namespace TeachSteps
