// The bot's move chooser on hand-made boards: which move wins, and which
// cells may never be moved.
#include <gtest/gtest.h>

#include "scenario/MoveChooser.h"

using namespace scenario;

namespace {

// Rows of 9 characters: '1'-'6' colours, 'R' a rainbow piece (code 7,
// style 2), 'g'/'k' grey/black, 'S' a stone, '#' a hole, '.' an empty cell.
BoardSnapshot makeBoard(const std::vector<std::string>& rows) {
    BoardSnapshot b;
    for (int r = 1; r <= 9; ++r) {
        for (int c = 1; c <= 9; ++c) {
            const char ch = r <= int(rows.size()) ? rows[r - 1][c - 1] : '.';
            CellState& cell = b.at(r, c);
            cell.layer[0] = ch == '#' ? 1 : 2;
            if (ch >= '1' && ch <= '6') cell.layer[3] = ch - '0';
            if (ch == 'R') {
                cell.layer[3] = 7;
                cell.style = 2;
            }
            if (ch == 'g') cell.layer[3] = 8;
            if (ch == 'k') cell.layer[3] = 9;
            if (ch == 'S') cell.layer[2] = 1;
            cell.hasPiece = cell.layer[3] != 0;
        }
    }
    return b;
}

// A board with no match and no move: colours in a pattern that never lines up three.
std::vector<std::string> deadRows() {
    return {"123412341", "341234123", "123412341", "341234123", "123412341",
            "341234123", "123412341", "341234123", "123412341"};
}

}  // namespace

TEST(MoveChooser, DeadBoardHasNoMove) {
    Move m;
    EXPECT_FALSE(chooseMove(makeBoard(deadRows()), LevelGoal{}, m));
}

TEST(MoveChooser, FindsThePlainMoveAndItsCells) {
    auto rows = deadRows();
    rows[8] = "551412341";
    rows[7] = "345234123";  // (8,3) = 5: swapping (8,3) with (9,3) gives 5 5 5 in row 9
    const auto moves = listMoves(makeBoard(rows), LevelGoal{});
    ASSERT_FALSE(moves.empty());
    bool found = false;
    for (const Move& m : moves)
        if (m.r1 == 8 && m.c1 == 3 && m.r2 == 9 && m.c2 == 3) found = true;
    EXPECT_TRUE(found);
}

TEST(MoveChooser, KindsRankCombinationThenSpecialThenTargetThenPlain) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int iceRow;  // floor ice under this row (mode 1), 0 for none
        MoveKind want;
        int r1, c1, r2, c2;
    };
    const auto base = deadRows();
    std::vector<Case> cases;
    {
        auto r = base;
        r[0] = "R23412341";  // a rainbow next to a piece beats everything below
        r[4] = "551412341";
        r[3] = "345234123";
        // Both neighbours combine; the lower one is preferred (its cascade starts lower).
        cases.push_back({"rainbow with a piece", r, 0, MoveKind::Combination, 1, 1, 2, 1});
    }
    {
        auto r = base;
        r[4] = "552512341";
        r[3] = "345234123";  // (4,3) = 5: swapping (4,3)-(5,3) makes 5 5 5 5 in row 5
        cases.push_back({"four in a line makes a clearer", r, 8, MoveKind::Special, 4, 3, 5, 3});
    }
    {
        auto r = base;
        r[8] = "551412341";
        r[7] = "345234123";  // row 9 match: plain
        r[1] = "661234123";
        r[2] = "126412341";  // (3,3) = 6: swap with (2,3) gives 6 6 6 in row 2, on ice
        cases.push_back({"match on floor ice", r, 2, MoveKind::Target, 2, 3, 3, 3});
    }
    for (const Case& c : cases) {
        BoardSnapshot b = makeBoard(c.rows);
        LevelGoal goal;
        if (c.iceRow) {
            goal.mode = 1;
            goal.ice = 9;
            for (int col = 1; col <= 9; ++col) b.at(c.iceRow, col).layer[1] = 1;
        }
        Move m;
        ASSERT_TRUE(chooseMove(b, goal, m)) << c.what;
        EXPECT_EQ(m.kind, c.want) << c.what;
        EXPECT_EQ(std::vector<int>({m.r1, m.c1, m.r2, m.c2}), std::vector<int>({c.r1, c.c1, c.r2, c.c2})) << c.what;
    }
}

TEST(MoveChooser, TwoSpecialsSideBySideCombineWithoutAMatch) {
    BoardSnapshot b = makeBoard(deadRows());
    b.at(5, 5).style = 3;
    b.at(5, 6).style = 5;
    Move m;
    ASSERT_TRUE(chooseMove(b, LevelGoal{}, m));
    EXPECT_EQ(m.kind, MoveKind::Combination);
    EXPECT_EQ(m.r1, 5);
    EXPECT_EQ(m.c1, 5);
    EXPECT_EQ(m.c2, 6);
}

TEST(MoveChooser, LockedGreyBlackAndBlockedCellsNeverMove) {
    // Each fixture has exactly one would-be match, through a cell that may not move.
    auto rows = deadRows();
    rows[8] = "551412341";
    rows[7] = "345234123";  // the only move: (8,3) down to (9,3)
    for (int variant = 0; variant < 4; ++variant) {
        BoardSnapshot b = makeBoard(rows);
        CellState& mover = b.at(8, 3);
        if (variant == 0) mover.layer[4] = 1;  // ice block
        if (variant == 1) mover.layer[3] = 8;  // grey
        if (variant == 2) mover.layer[3] = 9;  // black
        if (variant == 3) mover.layer[2] = 1;  // stone on the cell
        Move m;
        EXPECT_FALSE(chooseMove(b, LevelGoal{}, m)) << "variant " << variant;
    }
}

TEST(MoveChooser, StonesNextToTheMatchServeAStoneLevel) {
    auto rows = deadRows();
    rows[8] = "551412341";
    rows[7] = "345234123";  // row-9 match on (9,1)-(9,3)
    BoardSnapshot b = makeBoard(rows);
    LevelGoal goal;
    goal.mode = 2;
    goal.stone = 1;
    Move m;
    ASSERT_TRUE(chooseMove(b, goal, m));
    EXPECT_EQ(m.kind, MoveKind::Plain);
    b.at(8, 1).layer[2] = 1;  // a stone above the match
    b.at(8, 1).layer[3] = 0;
    b.at(8, 1).hasPiece = false;
    ASSERT_TRUE(chooseMove(b, goal, m));
    EXPECT_EQ(m.kind, MoveKind::Target);
}
