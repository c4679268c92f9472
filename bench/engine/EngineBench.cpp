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

constexpr int kBatches = 20;
constexpr int kPerBatch = 100;

// An atlas of 8 cells of `cell` pixels: filled discs on transparency, like
// game pieces.
Image pieceAtlas(int cell) {
    std::vector<uint8_t> px(size_t(cell) * 8 * size_t(cell) * 4, 0);
    for (int k = 0; k < 8; ++k) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                float dx = x - cell / 2.f + 0.5f, dy = y - cell / 2.f + 0.5f;
                if (dx * dx + dy * dy > cell * cell / 4.f) continue;
                uint8_t* p = &px[(size_t(y) * cell * 8 + size_t(k * cell + x)) * 4];
                p[0] = uint8_t(40 + 25 * k);
                p[1] = uint8_t(200 - 20 * k);
                p[2] = uint8_t(90 + 15 * k);
                p[3] = 255;
            }
        }
    }
    Image image;
    image.initWithRawData(cell * 8, cell, std::move(px));
    return image;
}

enum class Motion { Move, MoveScale, MoveScaleFade, MoveRotate };

Scene* buildScene(int cell, Motion motion) {
    TextureCache::getInstance()->removeAllTextures();
    Texture2D* atlas = TextureCache::getInstance()->addImage("bench/atlas", pieceAtlas(cell));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 34, 60, 255), 720, 1280));
    int n = 0;
    for (int b = 0; b < kBatches; ++b) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, kPerBatch);
        scene->addChild(batch, b);
        for (int i = 0; i < kPerBatch; ++i, ++n) {
            int k = n % 8;
            Sprite* s = Sprite::createWithTexture(atlas, Rect(float(k * cell), 0, float(cell), float(cell)));
            s->setPosition(float(20 + (n * 37) % 680), float(20 + (n * 53) % 1240));
            float d = 0.5f + float(n % 7) * 0.1f;
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(d, Vec2(30, 10)), MoveBy::create(d, Vec2(-30, -10)))));
            if (motion == Motion::MoveRotate) {
                s->runAction(RepeatForever::create(RotateBy::create(1.f + float(n % 5) * 0.2f, 360.f)));
            } else if (motion != Motion::Move) {
                float e = 0.4f + float(n % 5) * 0.1f;
                s->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(e, 1.2f), ScaleTo::create(e, 0.8f))));
                if (motion == Motion::MoveScaleFade)
                    s->runAction(RepeatForever::create(Sequence::create(FadeTo::create(e * 2, 160), FadeTo::create(e * 2, 255))));
            }
            batch->addChild(s, i % 3);
        }
    }
    return scene;
}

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
