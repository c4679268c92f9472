#include <algorithm>
#include <map>
#include <set>

#include "board/BoardFixture.h"
#include "board/TableFixture.h"

namespace {

using ShuffleTest = BoardTest;
using ObstacleTest = BoardTest;

const std::vector<std::string> kNoMoveBoard = {
    "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2",
};

// Five colours without a move (a board of three colours almost never has an
// arrangement without a match, so it is recoloured; see the test below).
const std::vector<std::string> kNoMoveFive = {
    "1 2 3 4 5 1 2 3 4", "2 3 4 5 1 2 3 4 5", "3 4 5 1 2 3 4 5 1", "4 5 1 2 3 4 5 1 2", "5 1 2 3 4 5 1 2 3",
    "1 2 3 4 5 1 2 3 4", "2 3 4 5 1 2 3 4 5", "3 4 5 1 2 3 4 5 1", "4 5 1 2 3 4 5 1 2",
};

TEST_F(ShuffleTest, AReshuffleKeepsEveryPieceItsColourAndStyle) {
    std::vector<std::string> rows = kNoMoveFive;
    rows[0] = "1 2 3 4 8 1 2 3 4";   // a grey piece at (1,5)
    rows[8] = "4 5 1 2i 3 4 9 1 2";  // a locked piece at (9,4) and a black one at (9,7)
    build(rows);
    makeSpecial(5, 5, BOX_STYLE_ZHADAN);
    makeSpecial(2, 2, BOX_STYLE_ROW);
    ASSERT_FALSE(map->checkIsHasBoxDelete());

    std::map<CBoxSprite*, std::pair<int, int>> before;  // element -> (value, style)
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (CBoxSprite* p = piece(r, c)) before[p] = {p->m_nValue, p->m_nStyle};
    CBoxSprite* grey = piece(1, 5);
    CBoxSprite* locked = piece(9, 4);
    CBoxSprite* black = piece(9, 7);

    ASSERT_TRUE(map->checkBoxIsOK());
    EXPECT_EQ(piece(1, 5), grey);
    EXPECT_EQ(piece(9, 4), locked);
    EXPECT_EQ(piece(9, 7), black);
    std::set<CBoxSprite*> seen;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            CBoxSprite* p = piece(r, c);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(seen.insert(p).second) << "one element in two cells";
            ASSERT_TRUE(before.count(p));
            EXPECT_EQ(std::make_pair(p->m_nValue, p->m_nStyle), before[p]);
            EXPECT_EQ(map->m_boxArr[r][c], p->m_nValue);
        }
    EXPECT_FALSE(map->checkDelete());
    EXPECT_TRUE(map->checkIsHasBoxDelete());
    // The pieces fly to their cells along arcs and arrive exactly there.
    settle();
    expectConsistent();
    for (CBoxSprite* e : dc->getElements()) EXPECT_FALSE(e->m_bClaimed);
}

TEST_F(ShuffleTest, ABoardWithNoPossibleArrangementStaysAsItIsAndSaysSo) {
    build({"1 2 3"});
    LogCapture log;
    EXPECT_FALSE(map->checkBoxIsOK());
    EXPECT_TRUE(log.contains("cannot be made playable"));
    EXPECT_FALSE(map->checkDelete());
    settle();
    expectConsistent();
}

TEST_F(ShuffleTest, ARareBoardIsRecolouredWhenNoShuffleHelps) {
    // Colours 1 1 2 2 3 3 on a 2 x 3 board: no arrangement has a move, but other colours do.
    build({"1 1 2", "2 3 3"});
    LogCapture log;
    EXPECT_TRUE(map->checkBoxIsOK());
    EXPECT_TRUE(log.contains("recolouring"));
    EXPECT_FALSE(map->checkDelete());
    EXPECT_TRUE(map->checkIsHasBoxDelete());
    expectConsistent();
}

TEST_F(ShuffleTest, TheFirstFillOfATinyLevelEndsAndIsReported) {
    LogCapture log;
    EXPECT_TRUE(map->InitMapFromString(mapOf({". ."}), 50));
    EXPECT_TRUE(log.contains("no dealt arrangement has a move"));
    EXPECT_TRUE(dc->m_bDealt);
}

TEST_F(ShuffleTest, OneNormalBoxHandsOutEachOrdinaryPieceOnce) {
    build(kNoMoveBoard);
    makeSpecial(6, 6, BOX_STYLE_COL);
    cell(7, 7)->changeRect(LAYER_LOCK, 1);
    std::set<CBoxSprite*> seen;
    while (CBoxSprite* p = map->getOneNormalBox()) {
        EXPECT_TRUE(seen.insert(p).second);
        EXPECT_GE(p->m_nRow, 4);
        EXPECT_LT(p->m_nStyle, 2);
        EXPECT_FALSE(p->m_nRow == 7 && p->m_nCol == 7);
        ASSERT_LE(seen.size(), 54u);
    }
    EXPECT_EQ(seen.size(), 54u - 2u);  // rows 4-9 but the special and the locked piece
}

TEST_F(ObstacleTest, AnOctopusWithOneHitPointDiesOnTheNextHit) {
    dc->m_nOctopusHp = 1;
    build({"1 O 2"});
    cell(1, 1)->hurt(0.f);
    settle();
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_BLOCK], 0);
    EXPECT_EQ(cell(1, 2)->getBoxSprite(LAYER_BLOCK), nullptr);
    map->zhangyuAttack();  // nothing left to act
    settle();
    EXPECT_EQ(map->m_boxArr[1][3], 2);
}

TEST_F(ObstacleTest, AnOctopusTurnsThenInksTheTwoCellsItFaces) {
    const struct {
        const char* name;
        const char* row;
        std::vector<int> after;
    } cases[] = {
        {"two pieces to its right", ". . . . O 1 2 3 .", {0, 0, 0, 0, 0, 9, 9, 3, 0}},
        {"an ice block is skipped", ". . . . O 1i 2 3 .", {0, 0, 0, 0, 0, 1, 9, 3, 0}},
        {"a stone is skipped", ". . . . O S 2 3 .", {0, 0, 0, 0, 0, 0, 9, 3, 0}},
        {"nothing beyond the border", ". . . . . . . 2 O", {0, 0, 0, 0, 0, 0, 0, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        build({".", ".", ".", ".", c.row});
        const std::vector<std::string> before = grid();
        map->zhangyuAttack();  // first turn: it turns to face right
        settle();
        EXPECT_EQ(grid(), before);
        map->zhangyuAttack();  // second turn: it inks
        settle();
        for (int col = 1; col <= 9; ++col) EXPECT_EQ(map->m_boxArr[5][col], c.after[col - 1]) << col;
        expectConsistent();
    }
}

TEST_F(ObstacleTest, TornadoesSpreadToOneLowerCellPerTurnUnlessHit) {
    auto tornadoes = [this]() {
        int n = 0;
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c) n += cell(r, c)->m_layer[LAYER_BLOCK] == BLOCK_LONGJUANFENG;
        return n;
    };
    // Neighbours only in the top three rows: no spread.
    build({"1 2 1", "2 T 2", "1 2 1"});
    map->moveLongjuanfeng();
    EXPECT_EQ(tornadoes(), 1);

    // Two tornadoes with free neighbours take one cell between them.
    restart();
    build({".", ".", ".", ".", "1 2 1 2 1", "2 T 2 T 2", "1 2 1 2 1"});
    map->moveLongjuanfeng();
    EXPECT_EQ(tornadoes(), 3);
    settle();
    expectConsistent();

    // Locked, grey and black neighbours are never taken; a tornado hit this turn does not spread.
    restart();
    build({".", ".", ".", ".", "# 1i #", "8 T 9", "# # #"});
    map->moveLongjuanfeng();
    EXPECT_EQ(tornadoes(), 1);
    restart();
    build({".", ".", ".", ".", "1 2 1", "2 T 2", "1 2 1"});
    map->m_bTornadoHit = true;
    map->moveLongjuanfeng();
    EXPECT_EQ(tornadoes(), 1);
}

TEST_F(ObstacleTest, TheRageLookChangesOrdinaryPiecesOnly) {
    build({"1 2 3", "4 5 6"});
    makeSpecial(2, 2, BOX_STYLE_ZHADAN);
    CBoxSprite* special = piece(2, 2);
    // The same objects stay on the board: the play layer holds plain pointers
    // to its selected pieces across the switch.
    CBoxSprite* plain = piece(1, 1);
    map->changeBoanu();
    settle();
    EXPECT_EQ(piece(2, 2), special);
    EXPECT_EQ(piece(1, 1), plain);
    EXPECT_FALSE(plain->m_bBusy);
    EXPECT_EQ(piece(1, 1)->getTile().origin.x, (1 + 9 - 1) * 80.f);
    EXPECT_EQ(piece(1, 3)->m_nValue, 3);
    EXPECT_EQ(map->m_boxArr[1][3], 3);
    map->changeputong();
    settle();
    EXPECT_EQ(piece(2, 2), special);
    EXPECT_EQ(piece(1, 1), plain);
    EXPECT_EQ(piece(1, 1)->getTile().origin.x, 0.f);
    expectConsistent();
}

TEST_F(ObstacleTest, GreyPiecesTurnedInRageModeWearTheRageLook) {
    build({"3 8"});
    dc->m_bRage = true;
    cell(1, 1)->hurt(0.f);
    settle();
    ASSERT_NE(piece(1, 2), nullptr);
    EXPECT_EQ(piece(1, 2)->m_nValue, 3);
    EXPECT_EQ(piece(1, 2)->getTile().origin.x, (3 + 9 - 1) * 80.f);
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_BOX], 3);
}

TEST_F(ObstacleTest, ABlackPieceNeedsTwoHits) {
    build({"9"});
    map->cleanOneBox(piece(1, 1));
    settle();
    EXPECT_EQ(map->m_boxArr[1][1], COLOR_HUISE);
    map->cleanOneBox(piece(1, 1));
    settle();
    EXPECT_EQ(map->m_boxArr[1][1], 0);
    EXPECT_TRUE(dc->getElements().empty());
}

}  // namespace
