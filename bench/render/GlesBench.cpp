// The device renderer (GL ES 2, here Mesa's llvmpipe through EGL) beside the
// software target, on the same frames: the engine benchmark's 2,000 sprites,
// and a level of the pack standing in play. Each case is timed on both, so
// the figure that counts is the ratio (GL ES time / software time); GL work
// is finished (glFinish) inside every timed frame.
//
//   build/bench/render/gles_bench
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "bench/support/SpriteScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlesSurface.h"
#include "engine/render/OffscreenRenderer.h"
#include "scenario/LiveGame.h"

namespace {

enum class Target { Software, Gles };

// Both kinds are 720 by 1280, so the two timings cover the same number of pixels. The caller owns
// the result and must test it for null before use.
std::unique_ptr<eng::Renderer> makeTarget(Target target) {
    if (target == Target::Gles) return eng::GlesSurface::createHeadless(720, 1280);
    auto soft = std::make_unique<eng::OffscreenRenderer>(720, 1280);
    if (!soft->isValid()) return nullptr;
    return soft;
}

// GL calls may return before the drawing is done. Without glFinish the loop would time the queuing
// of commands, whereas the software target needs no wait.
void finish(Target target) {
    if (target == Target::Gles) glFinish();
}

void sprites(benchmark::State& state, Target target, bench::Motion motion) {
    std::unique_ptr<eng::Renderer> r = makeTarget(target);
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    eng::Director* d = eng::Director::getInstance();
    // The director gets a bare pointer while r keeps ownership, so it must be cleared before this
    // function returns.
    d->setRenderer(r.get());
    d->runWithScene(bench::buildScene(32, motion));
    d->stepFrame(1.f / 60.f);  // uploads the atlas
    // Waiting here keeps the work of the warm-up frame out of the first timed one.
    finish(target);
    for (auto _ : state) {
        d->stepFrame(1.f / 60.f);
        finish(target);
    }
    // Both counters describe the last frame drawn, not a sum over the run.
    state.counters["draw_calls"] = r->frameStats().drawCalls;
    if (target == Target::Gles)
        state.counters["gl_draws"] = static_cast<eng::GlesRenderer*>(r.get())->glDrawsLastFrame();
    // The scene is let go while the renderer still exists, and the director forgets the renderer
    // before r destroys it.
    d->reset();
    d->setRenderer(nullptr);
}

// A level of the pack, opened as the start button would, drawn every frame.
void level(benchmark::State& state, Target target, int number) {
    std::unique_ptr<eng::Renderer> r = makeTarget(target);
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tilegame-glesbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // Silent audio, the asset and data paths and the clock are all set before
    // rendererInitialised() starts the game.
    setenv("TILEGAME_AUDIO", "silent", 1);
    eng::AudioEngine::getInstance()->useSilentBackend();
    eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_BENCH_ASSETS});
    eng::FileUtils::getInstance()->setWritablePath(data.string() + "/");
    eng::Clock::getInstance()->setFixed(1800000000.0);
    // From its fixed start the clock moves with the frames rather than with real time, so a slow
    // target and a fast one go through the same game times.
    eng::Clock::getInstance()->setFollowsFrames(true);
    if (!app::rendererInitialised(r.get(), 720, 1280)) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Seeding after startup, right before the level opens, gives it the same random sequence
    // whatever startup drew.
    eng::Random::getInstance()->seed(5);
    std::string why;
    if (!scenario::openLevelPage(number, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::Director* d = eng::Director::getInstance();
    // 120 frames are two seconds of game time, run untimed.
    for (int k = 0; k < 120; ++k) d->stepFrame(1.f / 60.f);  // the level's opening
    finish(target);
    for (auto _ : state) {
        d->stepFrame(1.f / 60.f);
        finish(target);
    }
    state.counters["draw_calls"] = r->frameStats().drawCalls;
    if (target == Target::Gles)
        state.counters["gl_draws"] = static_cast<eng::GlesRenderer*>(r.get())->glDrawsLastFrame();
    // The game is shut down while its renderer is still alive; its data directory is removed last.
    app::shutdown();
    d->setRenderer(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace

// The second argument ends up in the reported name, here sprites/2000_moving_software, and the
// rest are passed after state. The 2000 is 20 batches of 100 sprites, fixed in buildScene, so it
// must be changed by hand along with those constants.
BENCHMARK_CAPTURE(sprites, 2000_moving_software, Target::Software, bench::Motion::MoveScale)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sprites, 2000_moving_gles, Target::Gles, bench::Motion::MoveScale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sprites, 2000_rotating_software, Target::Software, bench::Motion::MoveRotate)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sprites, 2000_rotating_gles, Target::Gles, bench::Motion::MoveRotate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(level, 12_software, Target::Software, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(level, 12_gles, Target::Gles, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(level, 16_boss_software, Target::Software, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(level, 16_boss_gles, Target::Gles, 16)->Unit(benchmark::kMillisecond);
