/*
 * Checks how pieces fall, slide and refill the board. A test builds a small layout and calls
 * downBox, which settles the new grid at once and leaves the sprites busy travelling to their
 * cells. Checks right after that call therefore see the final occupants at their old positions,
 * while stepping or settling plays the movement out. Rows count from 1 at the top, and '#' marks a
 * hole, 'S' a stone and 'i' an ice block that locks its piece.
 */
#include <algorithm>

#include "board/BoardFixture.h"

namespace {

using GravityTest = BoardTest;

// Makes a nine-row layout whose only usable cells are in column 1. The holes beside them rule out
// diagonal moves, so a test sees straight falls alone.
std::vector<std::string> column1(const std::vector<std::string>& cells) {
    std::vector<std::string> rows;
    for (const std::string& c : cells) rows.push_back(c + " # #");
    while (rows.size() < 9) rows.push_back("# # #");
    return rows;
}

TEST_F(GravityTest, NewPiecesStackAboveTheBoardAndStayHiddenUntilTheyEnter) {
    build(column1({".", ".", ".", ".", ".", ".", ".", ".", "."}));
    ASSERT_TRUE(map->downBox());
    std::vector<float> ys;
    for (int r = 1; r <= 9; ++r) {
        CBoxSprite* p = piece(r, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getPositionX(), 40.f);
        EXPECT_FALSE(p->isVisible());
        EXPECT_TRUE(p->m_bBusy);
        ys.push_back(p->getPositionY());
    }
    // The bottom cell's piece starts lowest, in row 0; the others one cell apart above it.
    std::sort(ys.begin(), ys.end());
    // The nine pieces start from 898 up to 898 + 80 * 8 = 1538, so no two overlap while they wait.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(ys[j], 898.f + 80.f * j);
    EXPECT_EQ(piece(9, 1)->getPositionY(), 898.f);
    // The last-move list names every cell the pass filled.
    EXPECT_EQ(map->m_lastMoveVec.size(), 9u);
    EXPECT_TRUE(map->findIsLastMove(1, 1));
    settle();
    expectConsistent();
    for (int r = 1; r <= 9; ++r) EXPECT_TRUE(piece(r, 1)->isVisible());
}

TEST_F(GravityTest, TutorialLevelsDealFixedFirstPieces) {
    const struct {
        int level;
        std::vector<int> colours;
    } cases[] = {{1, {1, 3, 5}}, {3, {3}}};
    for (const auto& c : cases) {
        // Each case needs a fresh map, because the fixed colours apply to the first pieces dealt
        // and the spawn count is compared with 5.
        restart();
        CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, c.level);
        build(column1({".", ".", ".", ".", "."}));
        map->downBox();
        // The bottom cell is served first.
        for (size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(map->m_boxArr[5 - i][1], c.colours[i]) << c.level << " " << i;
        EXPECT_EQ(map->m_nSpawnCount, 5);
    }
}

TEST_F(GravityTest, CellsUnderAStoneFillDiagonallyRightFirst) {
    build({"1 S 2", "3 . 4"});
    CBoxSprite* right = piece(1, 3);
    map->downBox();
    // Both 1 and 2 could slide into the gap under the stone; the one on the right is taken.
    EXPECT_EQ(piece(2, 2), right);
    // The path begins at the piece's own cell, so it holds the starting point as well as the goal.
    EXPECT_EQ(right->m_path.front(), CGameRect::centreOf(1, 3));
    EXPECT_EQ(right->m_path.back(), CGameRect::centreOf(2, 2));
    settle();
    expectConsistent();
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_BLOCK], BLOCK_YANSHI);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            if (!(r == 1 && c == 2)) EXPECT_NE(piece(r, c), nullptr) << r << "," << c;
}

TEST_F(GravityTest, ACellUnderAStoneWithNoSideToGiveStaysEmpty) {
    build({"# S #", ". . ."});
    map->downBox();
    // Both upper neighbours of (2, 2) are holes and give nothing, while (2, 1) is filled straight
    // through the hole above it.
    EXPECT_EQ(piece(2, 2), nullptr);
    EXPECT_NE(piece(2, 1), nullptr);
    EXPECT_TRUE(map->findIsLastMove(2, 2));  // tried, left empty
    settle();
    expectConsistent();
}

TEST_F(GravityTest, ALockedPieceNeverFallsAndHoldsUpItsColumn) {
    build(column1({"1", "2i", "."}));
    CBoxSprite* locked = piece(2, 1);
    EXPECT_FALSE(map->checkIsCanDownStraight(3, 1));
    map->downBox();
    EXPECT_EQ(piece(2, 1), locked);
    EXPECT_EQ(piece(3, 1), nullptr);
    // The free piece stays in row 1, because a fall may pass a hole but not a locked piece.
    EXPECT_EQ(map->m_boxArr[1][1], 1);
}

TEST_F(GravityTest, APieceFallsStraightThroughAHole) {
    build(column1({"3", "#", "."}));
    CBoxSprite* top = piece(1, 1);
    EXPECT_TRUE(map->checkIsCanDownStraight(3, 1));
    map->downBox();
    EXPECT_EQ(piece(3, 1), top);
    settle();
    expectConsistent();
    EXPECT_NE(piece(1, 1), nullptr);  // refilled from above the board
}

TEST_F(GravityTest, FallsAccelerateToTheLimitAndBounceThreeTimes) {
    build(column1({".", ".", ".", ".", ".", ".", ".", ".", "."}));
    map->downBox();
    CBoxSprite* p = piece(9, 1);
    const float target = CGameRect::centreOf(9, 1).y;
    std::vector<float> dy;
    float y = p->getPositionY();
    int frames = 0;
    // The frame limit turns a fall that never ends into a failed check rather than a hang.
    while (p->m_bBusy && frames < 200) {
        step(1);
        dy.push_back(p->getPositionY() - y);
        y = p->getPositionY();
        ++frames;
    }
    ASSERT_GE(dy.size(), 3u);
    EXPECT_NEAR(dy[0], -4.6f, 1e-3);
    EXPECT_NEAR(dy[1], -5.2f, 1e-3);
    // The speed grows by 0.6 a frame, from 4.6 to 5.2 and onwards, and is cut off at 18. The drop
    // from above the board to row 9 is long enough to reach that limit.
    EXPECT_NEAR(*std::min_element(dy.begin(), dy.end()), -18.f, 1e-3);
    EXPECT_EQ(p->getPositionY(), target);
    // The piece is no longer busy here but still bounces; the two flags follow one another, so
    // waiting for the first alone does not mean it rests.
    EXPECT_TRUE(p->m_bBouncing);
    // The bounce: up by whole pixels, damped, three times, then exactly on the cell.
    int bounceFrames = 0;
    float highest = target;
    while (p->m_bBouncing && bounceFrames < 200) {
        step(1);
        highest = std::max(highest, p->getPositionY());
        ++bounceFrames;
    }
    EXPECT_GT(highest, target);
    EXPECT_LT(highest, target + 20.f);
    EXPECT_EQ(p->m_nBounces, 3);
    // The comparison is exact: the last bounce has to leave the piece on its cell, with no
    // remainder.
    EXPECT_EQ(p->getPositionY(), target);
}

TEST_F(GravityTest, AFullClearRefillsTheWholeBoard) {
    build(std::vector<std::string>(9, ". . . . . . . . ."));
    map->downBox();
    int pieces = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) pieces += piece(r, c) != nullptr;
    EXPECT_EQ(pieces, 81);
    EXPECT_EQ(map->m_lastMoveVec.size(), 81u);
    settle();
    expectConsistent();
}

TEST_F(GravityTest, DiagonalSlidesReachTheirCellsAroundObstacles) {
    build({"1 2 3 4 5", "2 S 3 S 1", ". . . . .", "4 . . . 5"});
    map->downBox();
    settle();
    expectConsistent();
    // The stones keep their cells without a piece; every other cell must be filled, even those
    // reached only by a slide.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c)
            if (cell(r, c)->m_layer[LAYER_BLOCK] == 0) EXPECT_NE(piece(r, c), nullptr) << r << "," << c;
}

TEST_F(GravityTest, TheSwapMoveTakesAFifthOfASecond) {
    build({"1 2"});
    CBoxSprite* a = piece(1, 1);
    CBoxSprite* b = piece(1, 2);
    map->changeRect(cell(1, 1), cell(1, 2));
    // The grid and the colour array change at once, while both sprites are still on their way.
    EXPECT_EQ(piece(1, 1), b);
    EXPECT_EQ(map->m_boxArr[1][1], 2);
    EXPECT_TRUE(a->m_bBusy && b->m_bBusy);
    // A fifth of a second is 12 frames at 60 a second: still moving after 11, done after 13.
    step(11);
    EXPECT_TRUE(a->m_bBusy);
    step(2);
    EXPECT_FALSE(a->m_bBusy || b->m_bBusy);
    expectConsistent();
}

}  // namespace
