#include <set>

#include "board/BoardFixture.h"

namespace {

using MatchTest = BoardTest;

const std::vector<std::string> kNoMoveBoard = {
    "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2",
};

struct Special {
    int row, col, style;
};
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<sPosInfo> lastMove;
    bool rage;
    std::vector<Special> specials;
    int cleared;  // matched cells left empty
};

TEST_F(MatchTest, ShapesEarnTheirSpecials) {
    const ShapeCase cases[] = {
        {"run of six", {"1 1 1 1 1 1"}, {}, false, {{1, 3, BOX_STYLE_CAIHONG}}, 5},
        {"vertical five", {"2", "2", "2", "2", "2"}, {}, false, {{3, 1, BOX_STYLE_CAIHONG}}, 4},
        {"four by a cascade", {". . .", "2 2 2 2"}, {}, false, {{2, 3, BOX_STYLE_COL}}, 3},
        {"four by a swap", {". . .", "2 2 2 2"}, {{2, 4}, {3, 4}}, false, {{2, 4, BOX_STYLE_COL}}, 3},
        {"four by a swap, other cell", {". . .", "2 2 2 2"}, {{1, 1}, {2, 1}}, false, {{2, 1, BOX_STYLE_COL}}, 3},
        {"vertical four", {". 4", ". 4", ". 4", ". 4"}, {{4, 2}, {4, 3}}, false, {{4, 2, BOX_STYLE_ROW}}, 3},
        {"L", {"3", "3", "3 3 3"}, {}, false, {{3, 1, BOX_STYLE_ZHADAN}}, 4},
        {"T", {"4 4 4", ". 4", ". 4"}, {}, false, {{1, 2, BOX_STYLE_ZHADAN}}, 4},
        {"cross", {". 5", "5 5 5", ". 5"}, {}, false, {{2, 2, BOX_STYLE_ZHADAN}}, 4},
        {"three", {"6 6 6"}, {{1, 2}}, false, {}, 3},
        {"rage L", {"3", "3", "3 3 3"}, {}, true, {{3, 1, BOX_STYLE_CAIHONG}}, 4},
        {"rage four", {"2 2 2 2"}, {}, true, {{1, 3, BOX_STYLE_ZHADAN}}, 3},
        {"rage three by a swap", {"6 6 6"}, {{1, 2}, {2, 2}}, true, {{1, 2, BOX_STYLE_COL}}, 2},
        {"rage vertical three", {"6", "6", "6"}, {{3, 1}}, true, {{3, 1, BOX_STYLE_ROW}}, 2},
        {"rage three by a cascade", {"6 6 6"}, {}, true, {}, 3},
        // A vertical five through a horizontal three: the third member in list order is (2, 3).
        {"five through three",
         {". . 6", ". . 6", "6 6 6", ". . 6", ". . 6"},
         {},
         false,
         {{2, 3, BOX_STYLE_CAIHONG}},
         6},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        build(c.rows);
        dc->m_bRage = c.rage;
        ASSERT_TRUE(map->checkDelete());
        const std::vector<sPosInfo> matched = map->m_deleteVec;
        map->m_lastMoveVec = c.lastMove;
        map->deleteBox();
        int empty = 0, specials = 0;
        for (const sPosInfo& p : matched) {
            CBoxSprite* e = piece(p.row, p.col);
            if (!e) {
                ++empty;
                EXPECT_EQ(map->m_boxArr[p.row][p.col], 0);
                continue;
            }
            ++specials;
            bool expected = false;
            for (const Special& s : c.specials)
                if (s.row == p.row && s.col == p.col) {
                    expected = true;
                    EXPECT_EQ(e->m_nStyle, s.style);
                    if (s.style == BOX_STYLE_CAIHONG) EXPECT_EQ(map->m_boxArr[p.row][p.col], COLOR_CAIHONG);
                }
            EXPECT_TRUE(expected) << "unexpected piece at " << p.row << "," << p.col;
        }
        EXPECT_EQ(specials, static_cast<int>(c.specials.size()));
        EXPECT_EQ(empty, c.cleared);
        // A piece turned into a special shrinks away without its star burst.
        EXPECT_EQ(listener.stars, c.rage ? 0 : c.cleared);
        settle();
    }
}

TEST_F(MatchTest, OnlyOrdinaryColoursMatch) {
    build({"7 7 7", "8 8 8", "9 9 9", "1 2 1"});
    EXPECT_FALSE(map->checkDelete());
    EXPECT_TRUE(map->m_deleteVec.empty());
    restart();
    build({"3", "3", "3 3 3"});
    ASSERT_TRUE(map->checkDelete());
    EXPECT_EQ(map->m_deleteVec.size(), 5u);  // the corner is listed once, by the row scan
    EXPECT_EQ(map->m_deleteVec[0], sPosInfo(3, 1));
}

TEST_F(MatchTest, MoveSearch) {
    build(kNoMoveBoard);
    EXPECT_FALSE(map->checkIsHasBoxDelete());

    // Two specials side by side always make a move.
    makeSpecial(5, 5, BOX_STYLE_ROW);
    makeSpecial(5, 6, BOX_STYLE_ZHADAN);
    EXPECT_TRUE(map->checkIsHasBoxDelete());

    restart();
    build(kNoMoveBoard);
    makeSpecial(9, 9, BOX_STYLE_CAIHONG);  // a rainbow next to any coloured piece
    EXPECT_TRUE(map->checkIsHasBoxDelete());

    restart();
    std::vector<std::string> rows = kNoMoveBoard;
    rows[0] = "1 2 1 1 2 3 1 2 3";  // swapping (1,2) and (2,2)... gives a row of three 1s at (1,2)-(1,4)
    rows[1] = "2 1 3 2 3 1 2 3 1";
    build(rows);
    ASSERT_FALSE(map->checkDelete());
    EXPECT_TRUE(map->checkIsHasBoxDelete());
    // The delete list holds the match of the successful trial; the grid is back as it was.
    EXPECT_FALSE(map->m_deleteVec.empty());
    EXPECT_EQ(grid()[0], "121123123");
}

TEST_F(MatchTest, MoveSearchIgnoresLockedAndGreyPieces) {
    // The only move brings the 1 of (2,2) up into row 1.
    const struct {
        const char* below;
        const char* above;
        bool move;
    } cases[] = {
        {". 1 . .", "3 2 1 1", true},
        {". 1i . .", "3 2 1 1", false},  // locked in an ice block
        {". 1 . .", "3 8 1 1", false},   // a grey piece cannot be swapped
        {". 1 . .", "3 9 1 1", false},   // nor a black one
    };
    for (const auto& c : cases) {
        restart();
        build({c.above, c.below});
        EXPECT_EQ(map->checkIsHasBoxDelete(), c.move) << c.below << " / " << c.above;
    }
}

TEST_F(MatchTest, HintPrefersARainbowThenSpecialPairsThenPatterns) {
    build({"1 . 1 1", ". 3 . .", ". . 2 5", ". . . 4"});
    makeSpecial(3, 4, BOX_STYLE_CAIHONG);
    std::vector<CBoxSprite*> out;
    map->findDelete(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], piece(3, 4));
    EXPECT_EQ(out[1], piece(3, 3));  // left is looked at first

    restart();
    build({"1 . 1 1", ". . . .", ". . 2 5"});
    makeSpecial(3, 3, BOX_STYLE_COL);
    makeSpecial(3, 4, BOX_STYLE_ZHADAN);
    out.clear();
    map->findDelete(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], piece(3, 3));
    EXPECT_EQ(out[1], piece(3, 4));
}

TEST_F(MatchTest, HintFindsVerticalGapPatterns) {
    // Pattern 1: (r,c), mover (r+1,c+1), (r+2,c), the mover going to (r+1,c).
    build({". . .", ". 1 .", ". 2 1", ". 1 ."});
    std::vector<CBoxSprite*> out;
    map->findDelete(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], piece(2, 2));
    EXPECT_EQ(out[1], piece(3, 3));
    EXPECT_EQ(out[2], piece(4, 2));

    // Pattern 3 is the mirror: the mover on the left.
    restart();
    build({". . .", ". 4 .", "4 2 .", ". 4 ."});
    out.clear();
    map->findDelete(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], piece(3, 1));

    // A mover that cannot be swapped (ice block) is no hint; nothing found leaves the list alone.
    restart();
    build({". . .", ". 1 .", ". 2 1i", ". 1 ."});
    out.assign(1, nullptr);
    map->findDelete(out);
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace

namespace {

TEST_F(MatchTest, EveryHintPatternIsARealMove) {
    // The sixteen patterns: three cells of one colour (the mover among them) and where the mover goes.
    struct Pattern {
        int cells[3][2];
        int mover;
        int to[2];
    };
    const Pattern patterns[16] = {
        {{{0, 0}, {1, 1}, {2, 0}}, 1, {1, 0}},      {{{0, -1}, {1, 0}, {0, 1}}, 1, {0, 0}},
        {{{0, 0}, {1, -1}, {2, 0}}, 1, {1, 0}},     {{{0, -1}, {-1, 0}, {0, 1}}, 1, {0, 0}},
        {{{0, 0}, {-2, 0}, {-3, 0}}, 0, {-1, 0}},   {{{0, 0}, {0, -2}, {0, -3}}, 0, {0, -1}},
        {{{0, 0}, {0, 2}, {0, 3}}, 0, {0, 1}},      {{{0, 0}, {2, 0}, {3, 0}}, 0, {1, 0}},
        {{{0, 0}, {1, -1}, {1, -2}}, 0, {1, 0}},    {{{0, 0}, {-1, -1}, {-1, -2}}, 0, {-1, 0}},
        {{{0, 0}, {-1, -1}, {-2, -1}}, 0, {0, -1}}, {{{0, 0}, {-1, 1}, {-2, 1}}, 0, {0, 1}},
        {{{0, 0}, {-1, 1}, {-1, 2}}, 0, {-1, 0}},   {{{0, 0}, {1, 1}, {1, 2}}, 0, {1, 0}},
        {{{0, 0}, {1, 1}, {2, 1}}, 0, {0, 1}},      {{{0, 0}, {1, -1}, {2, -1}}, 0, {0, -1}},
    };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("pattern " + std::to_string(i + 1));
        const Pattern& p = patterns[i];
        restart();
        std::vector<std::string> rows(9, ". . . . . . . . .");
        auto put = [&rows](int r, int c, char v) { rows[r - 1][2 * (c - 1)] = v; };
        for (const auto& cell : p.cells) put(5 + cell[0], 5 + cell[1], '1');
        put(5 + p.to[0], 5 + p.to[1], '2');
        build(rows);
        std::vector<CBoxSprite*> out;
        map->findDelete(out);
        ASSERT_EQ(out.size(), 3u);
        std::set<CBoxSprite*> want;
        for (const auto& cell : p.cells) want.insert(piece(5 + cell[0], 5 + cell[1]));
        EXPECT_EQ(std::set<CBoxSprite*>(out.begin(), out.end()), want);
        // Moving the mover to its place makes the line.
        const int mr = 5 + p.cells[p.mover][0], mc = 5 + p.cells[p.mover][1];
        std::swap(map->m_boxArr[mr][mc], map->m_boxArr[5 + p.to[0]][5 + p.to[1]]);
        EXPECT_TRUE(map->checkDelete());
        EXPECT_EQ(map->m_deleteVec.size(), 3u);
    }
}

}  // namespace
