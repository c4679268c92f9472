#include "board/BoardFixture.h"

namespace {

using ClearTest = BoardTest;

const std::vector<std::string> kNoMoveBoard = {
    "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
    "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2",
};

int countPieces(CGameMap* map) {
    int n = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) n += map->getRect(r, c)->getBoxSprite(LAYER_BOX) != nullptr;
    return n;
}

TEST_F(ClearTest, AHitDamagesOneLayerAndItsNeighbours) {
    struct Check {
        int row, col, layer, value;
    };
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Check> after;
        bool tornadoHit;
    } cases[] = {
        {"a stone next to the hit breaks", {"1 S"}, {{1, 1, LAYER_BOX, 0}, {1, 2, LAYER_BLOCK, 0}}, false},
        {"an ice block takes the hit alone",
         {"1i S"},
         {{1, 1, LAYER_LOCK, 0}, {1, 1, LAYER_BOX, 1}, {1, 2, LAYER_BLOCK, 1}},
         false},
        {"two floor layers: the upper one first",
         {"1F"},
         {{1, 1, LAYER_FLOOR2, 0}, {1, 1, LAYER_FLOOR, 1}, {1, 1, LAYER_BOX, 0}},
         false},
        {"one floor layer", {"1f"}, {{1, 1, LAYER_FLOOR, 0}, {1, 1, LAYER_BOX, 0}}, false},
        {"a grey piece hit directly goes", {"8"}, {{1, 1, LAYER_BOX, 0}}, false},
        {"a black piece hit directly turns grey", {"9"}, {{1, 1, LAYER_BOX, 8}}, false},
        {"a black neighbour turns grey", {"2 9"}, {{1, 2, LAYER_BOX, 8}}, false},
        {"a grey neighbour takes the colour", {"3 8"}, {{1, 2, LAYER_BOX, 3}}, false},
        {"a tornado next to the hit goes", {"1 T"}, {{1, 2, LAYER_BLOCK, 0}}, true},
        {"a tornado hit directly goes", {"T"}, {{1, 1, LAYER_BLOCK, 0}}, true},
        {"an octopus keeps its cell", {"1 O"}, {{1, 2, LAYER_BLOCK, BLOCK_ZHANGYU}}, false},
        {"an empty cell", {"."}, {{1, 1, LAYER_BOX, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        build(c.rows);
        cell(1, 1)->hurt(0.f);
        map->updateBoxArr();
        settle();
        for (const Check& k : c.after)
            EXPECT_EQ(cell(k.row, k.col)->m_layer[k.layer], k.value) << k.row << "," << k.col;
        EXPECT_EQ(map->m_bTornadoHit, c.tornadoHit);
        EXPECT_EQ(cell(1, 1)->m_bAreaHit, 0);
        expectConsistent();
    }
}

TEST_F(ClearTest, OctopusAndMonsterTakeSideHits) {
    build({"1 O 2", ". M"});
    CBoxSprite* octopus = cell(1, 2)->getBoxSprite(LAYER_BLOCK);
    ASSERT_EQ(octopus->m_nHp, 3);
    cell(1, 1)->hurt(0.f);
    cell(2, 1)->hurt(0.f);  // an empty cell next to the monster cell
    settle();
    EXPECT_EQ(octopus->m_nHp, 2);
    ASSERT_EQ(listener.monsterHits.size(), 1u);
    EXPECT_EQ(listener.monsterHits[0], std::make_pair(2, 2));
}

TEST_F(ClearTest, FloorIceCountsOnlyItsLowerLayer) {
    CFileManager::sharedFileManager()->m_nLevelMode = 1;
    CProtectNum::sharedProtectNum()->SaveNum(NUM_AIM_ICE, 5);
    build({"1F", "2"});
    cell(1, 1)->hurt(0.f);
    settle();
    EXPECT_TRUE(listener.aims.empty());
    cell(1, 1)->changeRect(LAYER_BOX, 4);
    cell(1, 1)->hurt(0.f);
    settle();
    EXPECT_EQ(listener.aims, std::vector<int>{8});
}

TEST_F(ClearTest, ARowClearerFiredByAMatchClearsItsRowOnly) {
    std::vector<std::string> rows = {"S S S S S S S S S", "1 1 1 2 3 4 5 6 2", "S S S S S S S S S"};
    build(rows);
    makeSpecial(2, 1, BOX_STYLE_ROW);
    ASSERT_TRUE(map->checkDelete());
    map->deleteBox();
    // The row is cleared at once in the model; its pieces die 1/60 s later.
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(map->m_boxArr[2][c], 0) << c;
    settle();
    // Only the three matched cells broke the stones next to them.
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(cell(1, c)->m_layer[LAYER_BLOCK] != 0, c > 3) << c;
        EXPECT_EQ(cell(3, c)->m_layer[LAYER_BLOCK] != 0, c > 3) << c;
    }
}

TEST_F(ClearTest, BombAreas) {
    build(kNoMoveBoard);
    makeSpecial(5, 5, BOX_STYLE_ZHADAN);
    cell(5, 5)->m_bAreaHit = 1;
    cell(5, 5)->hurt(0.f);
    settle();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            const int d = std::abs(r - 5) + std::abs(c - 5);
            EXPECT_EQ(piece(r, c) == nullptr, d <= 2) << r << "," << c;  // the diamond of 12 and the bomb itself
        }
}

TEST_F(ClearTest, TwoBombsClearFourStepsAndAddTheirBonusOnce) {
    build(kNoMoveBoard);
    makeSpecial(5, 5, BOX_STYLE_ZHADAN);
    makeSpecial(5, 6, BOX_STYLE_ZHADAN);
    map->specialChange(piece(5, 5), piece(5, 6));
    settle();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            const int d = std::abs(r - 5) + std::abs(c - 5);
            EXPECT_EQ(piece(r, c) == nullptr, d <= 4 || (r == 5 && c == 6)) << r << "," << c;
        }
    // Every cleared element scores m * (b + k * s) with k counting up from 0; the bonus comes once.
    const int n = CProtectNum::sharedProtectNum()->GetNum(NUM_STEP_CLEARED);
    EXPECT_EQ(n, 81 - countPieces(map));
    EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_SCORE), 300 + 10 * n + 10 * n * (n - 1) / 2);
}

TEST_F(ClearTest, ScoresRiseBySteps) {
    for (int combo : {1, 3}) {
        restart();
        CProtectNum::sharedProtectNum()->SaveNum(NUM_COMBO, combo);
        build({"2 3 4 5 6"});
        map->cleanRow(1);
        settle();
        ASSERT_EQ(listener.scores.size(), 5u);
        int previous = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(listener.scores[k] - previous, combo * (10 + 10 * k)) << k;
            previous = listener.scores[k];
        }
    }
}

TEST_F(ClearTest, Combinations) {
    struct Case {
        const char* name;
        int styleA, styleB;
        int bonus;
        std::function<bool(int r, int c)> cleared;  // cells expected empty afterwards
    };
    // a sits at (5,5) (colour 3), b at (5,6) (colour 1); the colour of (r, c) is (r + c - 2) % 3 + 1.
    const Case cases[] = {
        {"row and column clearers", BOX_STYLE_ROW, BOX_STYLE_COL, 100, [](int r, int c) { return r == 5 || c == 5; }},
        {"clearer and bomb", BOX_STYLE_COL, BOX_STYLE_ZHADAN, 200,
         [](int r, int c) { return std::abs(r - 5) <= 1 || std::abs(c - 5) <= 1; }},
        {"bomb and clearer", BOX_STYLE_ZHADAN, BOX_STYLE_ROW, 200,
         [](int r, int c) { return std::abs(r - 5) <= 1 || std::abs(c - 5) <= 1; }},
        {"rainbow and a piece", BOX_STYLE_CAIHONG, BOX_STYLE_NORMAL, 400,
         [](int r, int c) { return (r + c) % 3 == 2 || (r == 5 && c == 5); }},
        {"a piece and a rainbow", BOX_STYLE_NORMAL, BOX_STYLE_CAIHONG, 500,
         [](int r, int c) { return (r + c) % 3 == 1 || (r == 5 && c == 6); }},
        {"two rainbows", BOX_STYLE_CAIHONG, BOX_STYLE_CAIHONG, 600, [](int, int) { return true; }},
        {"two plain pieces", BOX_STYLE_NORMAL, BOX_STYLE_NORMAL, 0, [](int, int) { return false; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        restart();
        build(kNoMoveBoard);
        if (k.styleA) makeSpecial(5, 5, k.styleA);
        if (k.styleB) makeSpecial(5, 6, k.styleB);
        CBoxSprite* a = piece(5, 5);
        CBoxSprite* b = piece(5, 6);
        map->specialChange(a, b);
        if (k.styleA == BOX_STYLE_CAIHONG && k.styleB == BOX_STYLE_CAIHONG) {
            EXPECT_EQ(piece(5, 5), nullptr);  // both rainbows go at once
            EXPECT_EQ(piece(5, 6), nullptr);
            EXPECT_EQ(listener.wholeBoard, 1);
        }
        settle();
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c) EXPECT_EQ(piece(r, c) == nullptr, k.cleared(r, c)) << r << "," << c;
        const int n = CProtectNum::sharedProtectNum()->GetNum(NUM_STEP_CLEARED);
        EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_SCORE), k.bonus + 10 * n + 10 * n * (n - 1) / 2);
        EXPECT_FALSE(anyBusy());
    }
}

TEST_F(ClearTest, ARainbowSwappedWithAClearerFiresClearersOfThatColour) {
    build(kNoMoveBoard);
    makeSpecial(5, 5, BOX_STYLE_CAIHONG);
    makeSpecial(5, 6, BOX_STYLE_ROW);  // colour 1
    map->specialChange(piece(5, 5), piece(5, 6));
    step(20);  // the bubble ends and the shots land
    int clearers = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (CBoxSprite* p = piece(r, c))
                if (p->m_nValue == 1) clearers += p->m_nStyle == BOX_STYLE_ROW || p->m_nStyle == BOX_STYLE_COL;
    settle();
    EXPECT_GT(clearers, 0);
    // The fired clearers reach far beyond the colour 1 pieces.
    EXPECT_LT(countPieces(map), 81 - 27);
    expectConsistent();
}

TEST_F(ClearTest, ARainbowHitWithoutATargetAimsAtTheFirstUnpickedColour) {
    build(kNoMoveBoard);
    makeSpecial(5, 5, BOX_STYLE_ZHADAN);
    makeSpecial(5, 6, BOX_STYLE_CAIHONG);
    dc->m_pickedColours = {1};  // another rainbow aimed at colour 1 this phase
    cell(5, 5)->m_bAreaHit = 1;
    cell(5, 5)->hurt(0.f);
    settle();
    EXPECT_EQ(dc->m_pickedColours, (std::vector<int>{1, 2}));
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (CBoxSprite* p = piece(r, c)) EXPECT_NE(p->m_nValue, 2) << r << "," << c;
}

// The bubble of a rainbow ends in a second hit on its cell. Killed by a hit,
// the rainbow no longer holds that cell and the second hit is a plain one that
// reaches the neighbours; fired by a swap, its cell is part of the area.
class RainbowBubbleTest : public BoardTest {
protected:
    // The rainbow at (5, 7) is two steps from (5, 5); the stone at (5, 8) and
    // the octopus at (4, 7) are its neighbours, out of reach of a bomb at (5, 5).
    void setUpTest() override {
        BoardTest::setUpTest();
        build({"1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 O 2 3", "2 3 1 2 3 1 2 S 1",
               "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2"});
        makeSpecial(5, 7, BOX_STYLE_CAIHONG);
        octopus = cell(4, 7)->getBoxSprite(LAYER_BLOCK);
        ASSERT_NE(octopus, nullptr);
        hp = octopus->m_nHp;
    }
    CBoxSprite* octopus = nullptr;
    int hp = 0;
};

TEST_F(RainbowBubbleTest, KilledByABlastItsSecondHitBreaksTheStonesAndHitsTheOctopusNextToIt) {
    makeSpecial(5, 5, BOX_STYLE_ZHADAN);
    cell(5, 5)->m_bAreaHit = 1;
    cell(5, 5)->hurt(0.f);
    map->updateBoxArr();
    // The blast itself leaves the rainbow's neighbours alone.
    ASSERT_EQ(cell(5, 8)->m_layer[LAYER_BLOCK], BLOCK_YANSHI);
    ASSERT_EQ(octopus->m_nHp, hp);
    settle();
    EXPECT_EQ(cell(5, 8)->m_layer[LAYER_BLOCK], 0);
    EXPECT_EQ(octopus->m_nHp, hp - 1);
    EXPECT_EQ(cell(5, 7)->m_bAreaHit, 0);
    expectConsistent();
}

TEST_F(RainbowBubbleTest, FiredByASwapItLeavesItsNeighboursAlone) {
    map->specialChange(piece(5, 7), piece(5, 6));
    settle();
    EXPECT_EQ(cell(5, 8)->m_layer[LAYER_BLOCK], BLOCK_YANSHI);
    EXPECT_EQ(octopus->m_nHp, hp);
    EXPECT_EQ(cell(5, 7)->m_bAreaHit, 0);
}

// Only the lower floor-ice layer, a blocker, an ice block or a piece makes a
// cell a target of an area; the upper floor-ice layer alone goes with the
// piece above it.
TEST_F(ClearTest, AreasPassOverACellHoldingOnlyTheUpperFloorIce) {
    build({"1 . 2 3 1", ". . . . .", "2 . . . ."});
    cell(1, 2)->changeRect(LAYER_FLOOR2, 1);
    cell(2, 1)->changeRect(LAYER_FLOOR2, 1);
    cell(2, 5)->changeRect(LAYER_FLOOR2, 1);
    ASSERT_FALSE(cell(1, 2)->isHittable());
    makeSpecial(1, 1, BOX_STYLE_ROW);     // its row passes (1, 2)
    makeSpecial(3, 1, BOX_STYLE_COL);     // its column passes (2, 1)
    makeSpecial(1, 5, BOX_STYLE_ZHADAN);  // (2, 5) lies in its diamond
    map->cleanOneBox(piece(1, 1));
    map->cleanOneBox(piece(3, 1));
    map->cleanOneBox(piece(1, 5));
    map->cleanRow(2);
    settle();
    EXPECT_EQ(cell(1, 2)->m_layer[LAYER_FLOOR2], 1);
    EXPECT_EQ(cell(2, 1)->m_layer[LAYER_FLOOR2], 1);
    EXPECT_EQ(cell(2, 5)->m_layer[LAYER_FLOOR2], 1);
    EXPECT_EQ(piece(1, 3), nullptr);  // the row itself was cleared
}

TEST_F(ClearTest, BonusTimePicksClearersThenBombsThenRainbows) {
    build(kNoMoveBoard);
    EXPECT_EQ(map->chooseSpecialRect(), nullptr);
    makeSpecial(1, 1, BOX_STYLE_CAIHONG);
    EXPECT_EQ(map->chooseSpecialRect(), cell(1, 1));
    makeSpecial(2, 2, BOX_STYLE_ZHADAN);
    EXPECT_EQ(map->chooseSpecialRect(), cell(2, 2));
    makeSpecial(9, 9, BOX_STYLE_COL);
    EXPECT_EQ(map->chooseSpecialRect(), cell(9, 9));
}

}  // namespace

namespace {

TEST_F(ClearTest, AClearerReachesStonesTornadoesAndIceInItsRow) {
    build({"2 3 T S 4i 5f 6"});
    makeSpecial(1, 1, BOX_STYLE_ROW);
    map->cleanOneBox(piece(1, 1));
    settle();
    EXPECT_EQ(cell(1, 3)->m_layer[LAYER_BLOCK], 0);
    EXPECT_EQ(cell(1, 4)->m_layer[LAYER_BLOCK], 0);
    EXPECT_EQ(cell(1, 5)->m_layer[LAYER_LOCK], 0);
    EXPECT_EQ(cell(1, 5)->m_layer[LAYER_BOX], 4);  // the ice block took the hit, its piece stays
    EXPECT_EQ(cell(1, 6)->m_layer[LAYER_FLOOR], 0);
    EXPECT_EQ(piece(1, 7), nullptr);
    EXPECT_TRUE(map->m_bTornadoHit);
    expectConsistent();
}

}  // namespace
