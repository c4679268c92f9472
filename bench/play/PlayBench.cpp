// Frame times of one level in play during the heaviest turn there is: two
// rainbows swapped on a full board (every piece cleared in a wave, the
// whole board falling and refilling, cascades), on a boss level so every
// cleared piece of the boss's colours also flies to the boss. Each frame is
// Director::stepFrame without drawing: the layer's turn step, the board's
// per-frame motions, timers and actions. Reported: median and worst frame.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "pages/level/MainPage.h"
#include "play/CBossNode.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "ui/MainStage.h"
#include "ui/UILayer.h"

namespace {

// Every frame, in setup and in the timed loops, advances the game by the same 1/60 s however long
// it took to compute, so 60 calls are one second of play.
void step() { eng::Director::getInstance()->stepFrame(1.f / 60.f); }

// Holds one running level. start() must come before idle(), because layer is null until then; the
// layer belongs to the page and is only borrowed here.
struct Level {
    CGameLayer* layer = nullptr;
    std::filesystem::path data;

    // The process id in the directory name keeps two benchmark processes running at once from
    // sharing saved data.
    void start(int level, unsigned seed) {
        data = std::filesystem::temp_directory_path() / ("tilegame-playbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        d->setDesignResolutionSize(720, 1280);
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_BENCH_ASSETS});
        eng::FileUtils::getInstance()->setWritablePath(data.string() + "/");
        setenv("TILEGAME_AUDIO", "silent", 1);
        eng::AudioEngine::getInstance()->useSilentBackend();
        // Levels are started repeatedly in one process, so user data and tables left by the
        // previous one are dropped here, once the new writable path is in place.
        eng::UserDefault::destroyInstance();
        CUserDataCenter::sharedUserDataCenter()->clearCache();
        Table::resetForTesting();
        CDataCenter::sharedDataCenter()->dataInit();
        // The clock is pinned and the generator seeded before the level is loaded, so that a given
        // seed leads to the same board each time.
        eng::Clock::getInstance()->setFixed(1767225600.0);
        eng::Random::getInstance()->seed(seed);
        PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0);
        PlayServices::saveNum(NUM_LEVEL, level);
        CFileManager::sharedFileManager()->getLevelData(level);
        auto* stage = KITE_GAME_LIB::MainStage::create();
        d->runWithScene(stage);
        auto* page = KITE_GAME_LIB::MainPage::create();
        KITE_GAME_LIB::UILayer::getCurrent()->popup(page, 0);
        step();
        layer = page->getGameLayer();
        // Waits for the opening to end, for at most 1200 frames (20 s of game time), so a level
        // that never opens cannot hang the benchmark.
        for (int i = 0; i < 60 * 20 && !(layer->isPlaying() && layer->isGateOpen()); ++i) step();
        for (int i = 0; i < 10; ++i) step();
    }
    // The director is reset before the data directory goes. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Level() {
        eng::Director::getInstance()->reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // The pending phase counts too: phase 0 with another phase waiting is a gap inside the turn,
    // not its end.
    bool idle() const { return layer->isGateOpen() && layer->getPhase() == 0 && layer->getPendingPhase() == 0; }
};

// Two neighbouring ordinary pieces near the middle become rainbows.
bool makeRainbowPair(CGameMap* map, int& r, int& c1, int& c2) {
    // Scans rows 5 to 9 and left columns 4 to 8, so the right piece is at most in column 9. The
    // three references name the pair only when the result is true; after a failed scan they hold
    // the loops' end values.
    for (r = 5; r <= 9; ++r)
        for (c1 = 4; c1 <= 8; ++c1) {
            c2 = c1 + 1;
            CGameRect* a = map->getRect(r, c1);
            CGameRect* b = map->getRect(r, c2);
            // The cells are tested for null before their sprites are read, and empty cells are
            // passed over before the exchange check.
            if (!a || !b || !a->getBoxSprite(LAYER_BOX) || !b->getBoxSprite(LAYER_BOX)) continue;
            if (!a->checkBoxIsCanExchange(true) || !b->checkBoxIsCanExchange(true)) continue;
            // The && leaves the right piece alone when the left one refuses the change.
            if (map->ChangeBoxState(a->getBoxSprite(LAYER_BOX), 2) &&
                map->ChangeBoxState(b->getBoxSprite(LAYER_BOX), 2))
                return true;
        }
    return false;
}

// Each iteration prepares a new level with the timer paused, then times one whole turn. The frames
// are also clocked one by one into a list, since the library's own figure is per iteration and
// cannot show a single slow frame.
void BM_TwoRainbowsOnAFullBoard(benchmark::State& state) {
    std::vector<double> all;
    long turns = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Level lv;
        // Seeds count up from 1, so twelve iterations play seeds 1 to 12, and another call of this
        // function plays the same boards.
        lv.start(12, seed++);
        if (CBossNode* boss = PlayContext::boss()) boss->mutableState().hp = boss->mutableState().maxHp = 10000;
        int r = 0, c1 = 0, c2 = 0;
        if (!makeRainbowPair(lv.layer->getGameMap(), r, c1, c2)) {
            state.SkipWithError("no pair of pieces for the rainbows");
            break;
        }
        // Half a second of frames lies between the change of the pieces and the swap.
        for (int i = 0; i < 30; ++i) step();
        CGameMap* map = lv.layer->getGameMap();
        if (std::getenv("PLAY_BENCH_TRACE")) std::fprintf(stderr, "turn %ld starts\n", turns);
        auto* touch = eng::Director::getInstance()->getTouchDispatcher();
        // The swap is a drag by one finger: the three calls share touch id 1, go down on the left
        // piece and lift on the right one.
        touch->touchBegan(1, map->getPos(r, c1));
        touch->touchMoved(1, map->getPos(r, c2));
        touch->touchEnded(1, map->getPos(r, c2));
        state.ResumeTiming();
        // The turn, frame by frame, until the board is idle again.
        std::vector<double> frames;
        // The cap is 3600 frames, one minute of game time, in case the board never comes to rest.
        for (int i = 0; i < 60 * 60; ++i) {
            // The two clock readings enclose step() alone, so growing the vector is not counted as
            // frame time.
            const auto t0 = std::chrono::steady_clock::now();
            step();
            const auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // The idle test starts with the seventh frame (i = 6), because a board that has not
            // yet reacted to the swap would look idle.
            if (i > 5 && lv.idle()) break;
        }
        state.PauseTiming();
        if (std::getenv("PLAY_BENCH_TRACE")) {
            for (size_t i = 0; i < frames.size(); ++i)
                if (frames[i] > 500) std::fprintf(stderr, "turn %ld frame %zu: %.0f us\n", turns, i, frames[i]);
        }
        all.insert(all.end(), frames.begin(), frames.end());
        ++turns;
        state.ResumeTiming();
    }
    // When the first iteration is skipped there are no frames, and the indexing and back() below
    // need at least one.
    if (all.empty()) return;
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames_per_turn"] = double(all.size()) / double(std::max(1L, turns));
    state.counters["median_frame_us"] = sorted[sorted.size() / 2];
    // With 600 frames the index is 594, leaving five larger values; min() keeps the index inside
    // the vector.
    state.counters["p99_frame_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_frame_us"] = sorted.back();
}
// A fixed count of 12 replaces the library's own search for an iteration count.
BENCHMARK(BM_TwoRainbowsOnAFullBoard)->Iterations(12)->Unit(benchmark::kMillisecond);

// An ordinary idle frame of a level waiting for the player.
void BM_IdleFrame(benchmark::State& state) {
    // One level serves all iterations, and its setup runs before the loop starts the timer.
    Level lv;
    lv.start(12, 7);
    for (auto _ : state) step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
