// One iteration = one level played by the bot from `level N` to its result
// page, through the real game: touches through the dispatcher, 1/60 s frames
// through the director. items_per_second is the figure: levels per second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "scenario/BotRunner.h"
#include "scenario/LiveGame.h"

namespace {

scenario::LiveGame& game() {
    static scenario::LiveGame* g = [] {
        const char* assets = std::getenv("TILEGAME_ASSETS");
        auto* live = new scenario::LiveGame(assets ? assets : TILEGAME_BENCH_ASSETS, "");
        std::string why;
        if (!live->launch(why)) std::abort();
        return live;
    }();
    return *g;
}

void BM_BotPlaysLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    scenario::LiveGame& g = game();
    int run = 0, wins = 0, unfinished = 0;
    const uint64_t framesBefore = eng::Director::getInstance()->getTotalFrames();
    for (auto _ : state) {
        const scenario::RunResult r = scenario::playOneRun(g, level, scenario::seedFor(1, level, run++), 1000, nullptr);
        wins += r.won ? 1 : 0;
        unfinished += r.finished ? 0 : 1;
        benchmark::DoNotOptimize(r.score);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["win_rate"] = benchmark::Counter(double(wins) / double(state.iterations()));
    state.counters["unfinished"] = unfinished;
    // Every frame of every animation is stepped; this is how many a level took.
    const double frames = double(eng::Director::getInstance()->getTotalFrames() - framesBefore);
    state.counters["frames_per_level"] = frames / double(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

}  // namespace

// Level 1 of the starter pack has 20 moves.
BENCHMARK(BM_BotPlaysLevel)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
