// Loading the static data set and reading one level's rows from the starter
// pack. Targets: all static data under 20 ms, one level under 0.2 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "models/DataManager.h"

namespace {

void usePack() {
    static bool once = [] {
        // The sound table's manager starts the audio engine; on a machine
        // without a sound card each failed device probe costs ~85 ms, which
        // is start-up of the audio device, not loading of data.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::FileUtils::getInstance()->addSearchPath(TILEGAME_BENCH_ASSETS, true);
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)once;
}

void BM_StaticDataInit(benchmark::State& state) {
    usePack();
    for (auto _ : state) {
        KITE_GAME_LIB::DataManager::getInstance()->init();
        state.PauseTiming();
        KITE_GAME_LIB::DataManager::destoryInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaticDataInit)->Unit(benchmark::kMillisecond);

// One level from tables not yet in memory: both files read and parsed.
void BM_LevelRowsCold(benchmark::State& state) {
    usePack();
    Table::initData();
    for (auto _ : state) {
        state.PauseTiming();
        Table::freeData(0x2000000);
        Table::freeData(0x3000000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CFileManager::sharedFileManager()->getLevelData(7));
    }
}
BENCHMARK(BM_LevelRowsCold)->Unit(benchmark::kMicrosecond);

// One level once the tables are cached (every later level start).
void BM_LevelRowsWarm(benchmark::State& state) {
    usePack();
    Table::initData();
    CFileManager::sharedFileManager()->getLevelData(7);
    for (auto _ : state) benchmark::DoNotOptimize(CFileManager::sharedFileManager()->getLevelData(7));
}
BENCHMARK(BM_LevelRowsWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
