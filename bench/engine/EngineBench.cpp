// One frame of a busy scene: 2,000 sprites in 20 batch nodes, each sprite
// running repeating actions, over a full-screen background.
// Measures the update alone (scheduler and actions), and update plus the
// software draw of the whole 720 x 1280 frame into the offscreen target.
//
//   build/bench/engine/engine_bench
//   build/bench/engine/engine_bench --benchmark_filter=Draw
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/SpriteScene.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"

using namespace eng;

namespace {

using bench::buildScene;
using bench::kBatches;
using bench::kPerBatch;
using bench::Motion;

void runScene(benchmark::State& state, bool draw, int cell, Motion motion) {
    Director* d = Director::getInstance();
    std::unique_ptr<OffscreenRenderer> target;
    if (draw) {
        target = std::make_unique<OffscreenRenderer>(720, 1280);
        target->setDesignSize(Size(720, 1280));
    }
    d->setRenderer(target.get());
    d->runWithScene(buildScene(cell, motion));
    d->stepFrame(1.f / 60.f);  // the first frame uploads the texture
    for (auto _ : state) d->stepFrame(1.f / 60.f);
    if (target) state.counters["draw_calls"] = target->frameStats().drawCalls;
    state.counters["sprites"] = kBatches * kPerBatch;
    d->reset();
    d->setRenderer(nullptr);
}

// The headline pair: pieces moving and pulsing, 32 x 32 pixels each.
void BM_Update2000Sprites(benchmark::State& state) { runScene(state, false, 32, Motion::MoveScale); }
void BM_UpdateAndDraw2000Sprites(benchmark::State& state) { runScene(state, true, 32, Motion::MoveScale); }
// Moving only: every quad stays at its own size, SDL's plain blend path.
void BM_UpdateAndDraw2000SpritesMoving(benchmark::State& state) { runScene(state, true, 32, Motion::Move); }
// Harder cases, reported alongside: every sprite also fading (SDL's software
// blitter for alpha-modulated blending is far slower per pixel), board-sized
// 80 x 80 pieces, and every sprite turning (turned quads leave SDL's
// rectangle path for its triangle rasteriser).
void BM_UpdateAndDraw2000SpritesFading(benchmark::State& state) { runScene(state, true, 32, Motion::MoveScaleFade); }
void BM_UpdateAndDraw2000Sprites80px(benchmark::State& state) { runScene(state, true, 80, Motion::MoveScale); }
void BM_UpdateAndDraw2000SpritesRotating(benchmark::State& state) { runScene(state, true, 32, Motion::MoveRotate); }

// Scheduling with no frame in between (a board building and dropping its
// pieces between two frames): 2,000 targets each get an update and a timer
// and lose both, ten times over, before a single frame runs.
void BM_ScheduleChurnWithoutFrames(benchmark::State& state) {
    constexpr int kTargets = 2000;
    std::vector<int> targets(kTargets);
    for (auto _ : state) {
        Scheduler s;
        for (int round = 0; round < 10; ++round) {
            for (int& t : targets) {
                s.scheduleUpdate([](float) {}, &t, t % 3, false);
                s.schedule([](float) {}, &t, "blink", 0.5f, false);
            }
            for (int& t : targets) {
                s.unscheduleUpdate(&t);
                s.unschedule("blink", &t);
            }
        }
        s.update(1.f / 60.f);
        benchmark::DoNotOptimize(s.entryCount());
    }
    state.counters["schedules"] = 2 * 10 * kTargets;
}

}  // namespace

BENCHMARK(BM_ScheduleChurnWithoutFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update2000Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw2000Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw2000SpritesMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw2000SpritesFading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw2000Sprites80px)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndDraw2000SpritesRotating)->Unit(benchmark::kMillisecond);
