// Every level of the built content pack is dealt and then played by the
// board's own rules for a number of moves (swaps, combinations, cascades,
// refills, obstacle turns, reshuffles), checking after each turn that the
// board settles and its model agrees with its pieces.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "board/BoardFixture.h"
#include "board/TableFixture.h"
#include "data/Table.h"
#include "engine/platform/FileUtils.h"

namespace {

// Plays whole levels without the play layer: playOneMove does the swap, the cascades, the obstacle
// turn and the reshuffle itself, and the test checks the board between moves. It relies on
// settle() after each step that starts pieces moving.
class StarterLevels : public BoardTest {
protected:
    // 25 moves a level in CI; TILEGAME_BOARD_SOAK_MOVES asks for a longer run
    // and TILEGAME_BOARD_SOAK_SEED for other deals and moves.
    static int movesPerLevel() {
        const char* env = std::getenv("TILEGAME_BOARD_SOAK_MOVES");
        // Text that is not a number reads as 0, so the floor of 1 keeps at least one move per
        // level, which the test demands.
        return env ? std::max(1, std::atoi(env)) : 25;
    }

    void setUpTest() override {
        BoardTest::setUpTest();
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        // Reset after the search path is set, so that initGameControlData and the level lookups
        // work from the content pack.
        Table::resetForTesting();
        dc->initGameControlData();
        CProtectNum::sharedProtectNum()->SaveNum(NUM_COMBO, 1);
    }
    void tearDownTest() override {
        Table::resetForTesting();
        BoardTest::tearDownTest();
    }

    // Every element is held by exactly one cell slot, and every slot's element is listed.
    void expectElementsAccountedFor() {
        // Collecting the cells' elements in a set exposes an element held twice, because its
        // second insert fails. The comparison with the listed elements then fails both for a
        // listed piece without a cell and for a cell's piece that is not listed.
        std::set<CBoxSprite*> inCells;
        for (CGameRect* k : map->m_cells)
            for (int l = 1; l < LAYER_COUNT; ++l)
                if (CBoxSprite* e = k->getBoxSprite(l)) {
                    EXPECT_TRUE(inCells.insert(e).second);
                    EXPECT_EQ(e->m_nLayer, l);
                }
        std::set<CBoxSprite*> listed(dc->getElements().begin(), dc->getElements().end());
        EXPECT_EQ(listed, inCells);
    }

    // One player move chosen at random among the swaps the rules accept.
    bool playOneMove() {
        struct Swap {
            CGameRect* a;
            CGameRect* b;
            bool combo;
        };
        // Looking only right and down meets each neighbouring pair once. At row or column 9 the
        // neighbour lies outside the board, hence the null check on b.
        std::vector<Swap> swaps;
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c)
                for (auto [dr, dcl] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    CGameRect* a = cell(r, c);
                    CGameRect* b = map->getRect(r + dr, c + dcl);
                    if (!b || !a->getBoxSprite(LAYER_BOX) || !b->getBoxSprite(LAYER_BOX)) continue;
                    if (!a->checkBoxIsCanExchange(true) || !b->checkBoxIsCanExchange(true)) continue;
                    const int sa = a->getBoxSprite(LAYER_BOX)->m_nStyle, sb = b->getBoxSprite(LAYER_BOX)->m_nStyle;
                    // Style 0 beside style 2, or two pieces of style 2 and above, may be swapped
                    // without forming a line; style 0 beside style 3 still needs a match.
                    const bool combo = (sa == 0 && sb == 2) || (sa == 2 && sb == 0) || (sa >= 2 && sb >= 2);
                    // The trial exchanges only the values in the grid, which checkDelete reads,
                    // while the pieces stay in their cells. It must be undone before the next pair
                    // is tried, or the grid and the pieces would disagree.
                    std::swap(map->m_boxArr[r][c], map->m_boxArr[r + dr][c + dcl]);
                    const bool match = map->checkDelete();
                    std::swap(map->m_boxArr[r][c], map->m_boxArr[r + dr][c + dcl]);
                    if (combo || match) swaps.push_back({a, b, combo});
                }
        if (swaps.empty()) return false;
        const Swap s = swaps[eng::Random::getInstance()->nextInt(0, static_cast<int>(swaps.size()) - 1)];
        // Take the pieces before changeRect: afterwards the cells hold each other's piece, while
        // these pointers still follow the two that moved.
        CBoxSprite* first = s.a->getBoxSprite(LAYER_BOX);
        CBoxSprite* second = s.b->getBoxSprite(LAYER_BOX);
        map->changeRect(s.a, s.b);
        settle();
        CProtectNum* pn = CProtectNum::sharedProtectNum();
        pn->SaveNum(NUM_COMBO, 1);
        if (s.combo) {
            map->specialChange(first, second);
        } else {
            // Besides confirming the match, this call refills the delete list, which still holds
            // the result of the last trial, for deleteBox to work on.
            EXPECT_TRUE(map->checkDelete());
            // The moved cells decide where a special piece appears, so they must be set before
            // deleteBox. Their positions are read after the swap has settled.
            map->m_lastMoveVec = {sPosInfo(first->m_nRow, first->m_nCol), sPosInfo(second->m_nRow, second->m_nCol)};
            map->deleteBox();
        }
        // Falling pieces may line up again, so fall and match repeat until checkDelete finds
        // nothing. Two follow-up matches take the combo number from 1 to 3. The limit of 60 stops
        // a chain that would not end.
        for (int cascade = 0; cascade < 60; ++cascade) {
            settle();
            pn->SaveNum(NUM_STEP_CLEARED, 0);
            map->downBox();
            settle();
            if (!map->checkDelete()) break;
            pn->changeNum(NUM_COMBO, 1);
            map->deleteBox();
        }
        map->moveLongjuanfeng();
        map->zhangyuAttack();
        settle();
        // The flag holds back tornado spread for the turn in which one was hit, so it is cleared
        // only after moveLongjuanfeng has run.
        map->m_bTornadoHit = false;
        dc->m_pickedColours.clear();
        if (!map->checkIsHasBoxDelete()) {
            map->checkBoxIsOK();
            settle();
        }
        return true;
    }
};

TEST_F(StarterLevels, EveryLevelIsDealtAndPlaysCleanly) {
    const int rows = Table::getDateLength(0x2000000);
    if (rows == 0) GTEST_SKIP() << "no content pack at " << TILEGAME_TEST_ASSETS;
    for (int i = 0; i < rows; ++i) {
        const int level = Table::getData(0x2000000, i, 0);
        SCOPED_TRACE("level " + std::to_string(level));
        restart();
        const char* seed = std::getenv("TILEGAME_BOARD_SOAK_SEED");
        // Adding the level number gives each level its own repeatable deal: level 7 uses 107 by
        // default, or 12 with the variable set to 5. Reseeding per level keeps one level's moves
        // from changing the next one's deal.
        eng::Random::getInstance()->seed((seed ? std::atoi(seed) : 100) + level);
        CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, level);
        ASSERT_TRUE(map->InitMap(level));
        settle();
        EXPECT_FALSE(map->checkDelete());
        EXPECT_TRUE(map->checkIsHasBoxDelete());
        expectConsistent();
        int moves = 0;
        // The run ends early when no swap is left, yet at least one move must have been played.
        for (; moves < movesPerLevel() && playOneMove(); ++moves) {
            ASSERT_FALSE(anyBusy());
            expectConsistent();
            expectElementsAccountedFor();
            // Stop at the first bad turn, since later turns would start from a board that is
            // already wrong.
            if (HasFailure()) return;
        }
        EXPECT_GT(moves, 0);
    }
}

}  // namespace
