// The board's hot paths on full 9 x 9 boards: match detection, the move
// search on a board without any move (its worst case), the hint search, and
// gravity after the whole board was cleared.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "player/CProtectNum.h"

namespace {

// Five colours, no match and no move.
const char* kNoMove[9] = {
    "1 2 3 4 5 1 2 3 4", "2 3 4 5 1 2 3 4 5", "3 4 5 1 2 3 4 5 1", "4 5 1 2 3 4 5 1 2", "5 1 2 3 4 5 1 2 3",
    "1 2 3 4 5 1 2 3 4", "2 3 4 5 1 2 3 4 5", "3 4 5 1 2 3 4 5 1", "4 5 1 2 3 4 5 1 2",
};

// Builds the map text as an 11 x 11 grid of 121 cells joined by |. The one-cell border keeps the
// value 1 and only the 9 x 9 inside is filled: row 0, column 0 lands in cell 12, row 8, column 8
// in cell 108. Colour digits sit at the even positions of a row string, hence 2 * c.
std::string mapOf(const char* const rows[9], bool empty) {
    std::vector<std::string> cells(121, "1");
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) cells[(r + 1) * 11 + c + 1] = empty ? "2" : std::string("2,30") + rows[r][2 * c];
    std::string map;
    for (size_t i = 0; i < cells.size(); ++i) map += (i ? "|" : "") + cells[i];
    return map;
}

// Constructor and destructor write the same shared data centre, so two Boards must not be alive
// together: the first to go would null the batch pointer the other still relies on.
struct Board {
    Board(bool empty) {
        CDataCenter* dc = CDataCenter::sharedDataCenter();
        node = eng::Node::create();
        node->retain();
        dc->getElements().clear();
        dc->m_pBoxBatch = node;
        dc->m_nColorBound = 7;
        dc->m_nSpawnBound = 7;
        CProtectNum::sharedProtectNum()->SaveNum(NUM_LEVEL, 50);
        map.buildCells(mapOf(kNoMove, empty));
        dc->m_bDealt = true;
    }
    ~Board() {
        CDataCenter* dc = CDataCenter::sharedDataCenter();
        dc->getElements().clear();
        node->removeAllChildren();
        // The data centre outlives this board, so its pointer is nulled once the node's reference
        // is given up.
        node->release();
        dc->m_pBoxBatch = nullptr;
    }
    eng::Node* node;
    CGameMap map;
};

void BM_checkDelete(benchmark::State& state) {
    Board b(false);
    for (auto _ : state) benchmark::DoNotOptimize(b.map.checkDelete());
}
BENCHMARK(BM_checkDelete);

void BM_checkDelete_withMatches(benchmark::State& state) {
    Board b(false);
    // Play cells have indices 1 to 9 here. Row 5 and column 3 share one cell, so 17 cells take the
    // value 1.
    for (int c = 1; c <= 9; ++c) b.map.m_boxArr[5][c] = 1;  // a full row and crossing runs
    for (int r = 1; r <= 9; ++r) b.map.m_boxArr[r][3] = 1;
    for (auto _ : state) benchmark::DoNotOptimize(b.map.checkDelete());
}
BENCHMARK(BM_checkDelete_withMatches);

void BM_checkIsHasBoxDelete_noMove(benchmark::State& state) {
    Board b(false);
    // A board with a move could let the search stop early; after this error the loop below runs no
    // iterations.
    if (b.map.checkIsHasBoxDelete()) state.SkipWithError("the board has a move");
    for (auto _ : state) benchmark::DoNotOptimize(b.map.checkIsHasBoxDelete());
}
BENCHMARK(BM_checkIsHasBoxDelete_noMove);

void BM_findDelete_noMove(benchmark::State& state) {
    Board b(false);
    std::vector<CBoxSprite*> out;
    for (auto _ : state) {
        out.clear();
        b.map.findDelete(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_findDelete_noMove);

void BM_downBox_afterFullClear(benchmark::State& state) {
    eng::Random::getInstance()->seed(1);
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Built and deleted while the timer is stopped, so that only downBox is measured.
            Board* b = new Board(true);
            state.ResumeTiming();
            b->map.downBox();
            state.PauseTiming();
            delete b;
        }
        // A frame between turns sweeps the scheduler and frees the old pieces, as in play.
        eng::Director::getInstance()->stepFrame(1.f / 60);
        // The next pass opens with PauseTiming, which needs a running timer.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_downBox_afterFullClear)->Unit(benchmark::kMicrosecond);

}  // namespace
