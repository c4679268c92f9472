// Frame times of a level as a player sees it: the bot plays levels 1, 12, 13
// and 16 (a plain level, two with obstacles, a boss) from fixed seeds, and
// every frame is stepped and drawn into the 720 x 1280 software target, as
// the headless host draws. Each benchmark is one whole set of runs; its
// counters are the distribution of the frames' times: median, 99th
// percentile and worst, in milliseconds, and how many frames there were.
// The same again as the thread's processor time (cpu_...): on a machine
// shared with more busy threads than cores a frame's wall time also counts
// however long the thread waited for a core, which the worst frames show
// most.
// Starting a level is timed too: the level page is pushed by the start
// dialog's touch handler, between two frames, so its set-up is part of the
// wait the player sees before the level's first frame. push_... is that
// step alone, start_worst_ms the worst push plus the frame after it, and
// worst_ms stays the worst drawn frame; worst_but_first_ms leaves out only
// the process's very first level frame, to show what that one costs.
//
//   build/bench/play/level_frame_bench
//   build/bench/play/level_frame_bench --benchmark_filter=logic   (no drawing)
//   LEVEL_FRAME_TIMES=FILE build/bench/play/level_frame_bench     (also every
//       frame's wall and processor milliseconds, one frame a line, to FILE)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "engine/core/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "scenario/BotRunner.h"
#include "scenario/LiveGame.h"

namespace {

// The scenario runner's game with every frame timed (and drawn, when a
// target is given).
class TimedGame : public scenario::LiveGame {
public:
    TimedGame() : LiveGame(TILEGAME_BENCH_ASSETS, "") {}
    // The game has its renderer from the start, as the hosts give it, so
    // a level's set-up sees it too.
    void drawInto(eng::Renderer* target) {
        target_ = target;
        eng::Director::getInstance()->setRenderer(target);
    }
    void stepFrame() override {
        eng::Director* d = eng::Director::getInstance();
        if (d->getRenderer() != target_) d->setRenderer(target_);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        LiveGame::stepFrame();
        cpuFrames.push_back(threadMilliseconds() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bool startLevel(int level, std::string& reason) override {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = LiveGame::startLevel(level, reason);
        pushes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        firstFrames.push_back(frames.size());
        return ok;
    }
    std::vector<double> frames, cpuFrames;
    std::vector<double> pushes;       // each level start's push, milliseconds
    std::vector<size_t> firstFrames;  // the index of the frame after each push

private:
    static double threadMilliseconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    eng::Renderer* target_ = nullptr;
};

// One game for the whole process: the game starts once, as on a phone.
TimedGame& game() {
    static TimedGame* g = new TimedGame();
    return *g;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void playLevels(benchmark::State& state, bool draw, std::vector<int> levels) {
    std::unique_ptr<eng::OffscreenRenderer> target;
    if (draw) target = std::make_unique<eng::OffscreenRenderer>(720, 1280);
    TimedGame& g = game();
    std::string why;
    if (!g.launched() && !g.launch(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    g.drawInto(target.get());
    for (auto _ : state) {
        g.frames.clear();
        g.cpuFrames.clear();
        g.pushes.clear();
        g.firstFrames.clear();
        for (int level : levels)
            for (int run = 0; run < 2; ++run)
                scenario::playOneRun(g, level, scenario::seedFor(1, level, run), 1000, nullptr);
    }
    if (const char* path = std::getenv("LEVEL_FRAME_TIMES")) {
        if (FILE* out = std::fopen(path, "a")) {
            std::string set = draw ? "drawn" : "logic";
            for (int level : levels) set += "_" + std::to_string(level);
            for (size_t i = 0; i < g.frames.size(); ++i)
                std::fprintf(out, "%s %zu %.4f %.4f\n", set.c_str(), i, g.frames[i], g.cpuFrames[i]);
            std::fclose(out);
        }
    }
    state.counters["frames"] = double(g.frames.size());
    state.counters["median_ms"] = percentile(g.frames, 0.5);
    state.counters["p99_ms"] = percentile(g.frames, 0.99);
    state.counters["worst_ms"] = percentile(g.frames, 1.0);
    if (!g.frames.empty())
        state.counters["worst_but_first_ms"] =
            percentile(std::vector<double>(g.frames.begin() + 1, g.frames.end()), 1.0);
    double startWorst = 0;
    for (size_t k = 0; k < g.pushes.size(); ++k) {
        const size_t f = g.firstFrames[k];
        startWorst = std::max(startWorst, g.pushes[k] + (f < g.frames.size() ? g.frames[f] : 0.0));
    }
    state.counters["push_median_ms"] = percentile(g.pushes, 0.5);
    state.counters["push_worst_ms"] = percentile(g.pushes, 1.0);
    state.counters["start_worst_ms"] = startWorst;
    state.counters["cpu_median_ms"] = percentile(g.cpuFrames, 0.5);
    state.counters["cpu_p99_ms"] = percentile(g.cpuFrames, 0.99);
    state.counters["cpu_worst_ms"] = percentile(g.cpuFrames, 1.0);
    g.drawInto(nullptr);
    eng::Director::getInstance()->setRenderer(nullptr);
}

}  // namespace

BENCHMARK_CAPTURE(playLevels, drawn_1_12_13_16, true, std::vector<int>{1, 12, 13, 16})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playLevels, drawn_16_boss, true, std::vector<int>{16})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playLevels, logic_1_12_13_16, false, std::vector<int>{1, 12, 13, 16})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
