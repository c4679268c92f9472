// The tutorial levels of the built pack, dealt and played by the real board:
// every swap a tutorial step demonstrates must make its match (or its
// combination) in the order the steps come. Refills are random, so a later
// step can only be checked against many refill sequences: a tutorial whose
// swap stops matching locks the player in (its touch gate allows nothing else).
#include "board/BoardFixture.h"
#include "data/Table.h"
#include "engine/platform/FileUtils.h"

namespace {

class TutorialBoards : public BoardTest {
protected:
    void setUpTest() override {
        BoardTest::setUpTest();
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        Table::resetForTesting();
        dc->initGameControlData();
    }
    void tearDownTest() override {
        Table::resetForTesting();
        BoardTest::tearDownTest();
    }

    // Plays the swap of cells a and b as the level play does; false when the
    // swap neither matches nor combines two specials.
    bool play(std::pair<int, int> a, std::pair<int, int> b) {
        CGameRect* ca = cell(a.first, a.second);
        CGameRect* cb = cell(b.first, b.second);
        CBoxSprite* first = ca->getBoxSprite(LAYER_BOX);
        CBoxSprite* second = cb->getBoxSprite(LAYER_BOX);
        if (!first || !second) return false;
        const bool combo = first->m_nStyle >= 2 && second->m_nStyle >= 2;
        std::swap(map->m_boxArr[a.first][a.second], map->m_boxArr[b.first][b.second]);
        const bool match = map->checkDelete();
        std::swap(map->m_boxArr[a.first][a.second], map->m_boxArr[b.first][b.second]);
        if (!combo && !match) return false;
        map->changeRect(ca, cb);
        settle();
        CProtectNum* pn = CProtectNum::sharedProtectNum();
        pn->SaveNum(NUM_COMBO, 1);
        if (combo) {
            map->specialChange(first, second);
        } else {
            map->checkDelete();
            map->m_lastMoveVec = {sPosInfo(first->m_nRow, first->m_nCol), sPosInfo(second->m_nRow, second->m_nCol)};
            map->deleteBox();
        }
        for (int cascade = 0; cascade < 60; ++cascade) {
            settle();
            pn->SaveNum(NUM_STEP_CLEARED, 0);
            map->downBox();
            settle();
            if (!map->checkDelete()) break;
            pn->changeNum(NUM_COMBO, 1);
            map->deleteBox();
        }
        settle();
        return true;
    }
};

TEST_F(TutorialBoards, DemonstratedSwapsWorkForAHundredRefillSequences) {
    if (Table::getDateLength(0x2000000) == 0) GTEST_SKIP() << "no content pack at " << TILEGAME_TEST_ASSETS;
    using Cell = std::pair<int, int>;
    struct Tutorial {
        int level;
        std::vector<std::pair<Cell, Cell>> swaps;
    };
    const Tutorial tutorials[] = {
        {1, {{{2, 4}, {3, 4}}}},
        {2, {{{1, 5}, {2, 5}}, {{2, 5}, {3, 5}}}},
        {3, {{{2, 3}, {3, 3}}, {{5, 3}, {5, 4}}}},
        {4, {{{2, 5}, {3, 5}}, {{2, 5}, {3, 5}}}},
        {5, {{{2, 5}, {3, 5}}}},  // the prepared row clearer and bomb
        {6, {{{3, 4}, {3, 5}}}},  // the prepared column clearer and rainbow
        {7, {{{4, 6}, {4, 7}}}},
        {9, {{{2, 4}, {3, 4}}}},
        {10, {{{4, 7}, {4, 8}}}},
        {21, {{{2, 5}, {2, 6}}}},
        {41, {{{3, 5}, {3, 6}}}},
        {61, {{{2, 7}, {3, 7}}}},
        {91, {{{2, 5}, {3, 5}}}},
    };
    for (const Tutorial& t : tutorials)
        for (int seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE("level " + std::to_string(t.level) + " seed " + std::to_string(seed));
            restart();
            eng::Random::getInstance()->seed(seed);
            CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, t.level);
            ASSERT_TRUE(map->InitMap(t.level));
            settle();
            int step = 0;
            for (const auto& [a, b] : t.swaps) {
                ++step;
                std::string before;
                for (const auto& row : grid()) before += row + "\n";
                if (!play(a, b)) {
                    ADD_FAILURE() << "swap " << step << " makes no match on\n" << before;
                    break;
                }
            }
        }
}

}  // namespace

namespace {

// The cells the booster steps and the prepared rainbow point at hold what the
// step needs on the first deal: a plain piece for the hammer (level 11) and
// the magic wand (level 38), the rainbow itself on level 25.
TEST_F(TutorialBoards, TheCellsOfTheBoosterStepsHoldWhatTheStepNeeds) {
    if (Table::getDateLength(0x2000000) == 0) GTEST_SKIP() << "no content pack at " << TILEGAME_TEST_ASSETS;
    struct Spot {
        int level, row, col, style;
    };
    const Spot spots[] = {{11, 2, 5, BOX_STYLE_NORMAL}, {38, 3, 7, BOX_STYLE_NORMAL}, {25, 4, 5, BOX_STYLE_CAIHONG}};
    for (const Spot& s : spots)
        for (int seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("level " + std::to_string(s.level) + " seed " + std::to_string(seed));
            TearDown();
            SetUp();
            eng::Random::getInstance()->seed(seed);
            CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, s.level);
            ASSERT_TRUE(map->InitMap(s.level));
            settle();
            CGameRect* c = cell(s.row, s.col);
            CBoxSprite* piece = c->getBoxSprite(LAYER_BOX);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->m_nStyle, s.style);
            EXPECT_EQ(c->m_layer[LAYER_LOCK], 0);
            EXPECT_EQ(c->m_layer[LAYER_BLOCK], 0);
            if (s.style == BOX_STYLE_NORMAL) {
                EXPECT_GE(piece->m_nValue, 1);
                EXPECT_LE(piece->m_nValue, 6);
                EXPECT_TRUE(c->checkIsCanHurt());
            }
        }
}

}  // namespace
