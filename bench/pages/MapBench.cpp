// The world map while it scrolls: one iteration = one frame of the game
// (update of 1/60 s through the director) and a full software draw of the
// 720 x 1280 screen into an offscreen surface, with the map's culling on.
// The map is scrolled by a steady 40 units a frame, up and back down, so
// every tile map passes the screen. Counters: the median and the worst
// frame in milliseconds, the tile maps drawn per frame.
//
// BM_TitleInteractive: from a fresh launch (data set-up, stage, title page)
// to the first frame on which the play button takes a touch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scroll/ScrollView.h"
#include "pages/level/LeaveLevel.h"
#include "pages/map/GameMainPage.h"
#include "pages/start/GameStartPage.h"
#include "scenario/LiveGame.h"
#include "ui/UILayer.h"

namespace {

const char* assets() {
    const char* a = std::getenv("TILEGAME_ASSETS");
    return a ? a : TILEGAME_BENCH_ASSETS;
}

void frames(scenario::LiveGame& g, int n) {
    for (int i = 0; i < n; ++i) g.stepFrame();
}

// The first page's play button, then level 1 (first run), then the map.
KITE_GAME_LIB::GameMainPage* openMap(scenario::LiveGame& g) {
    std::string why;
    if (!g.launch(why)) return nullptr;
    frames(g, 30);
    eng::Vec2 p;
    if (!g.blockCentre(1, p, why)) return nullptr;
    g.touchDown(p);
    g.touchUp(p);
    frames(g, 100);
    KITE_GAME_LIB::UILayer* root = KITE_GAME_LIB::UILayer::getCurrent();
    if (!root || !root->m_pMainPage) return nullptr;
    KITE_GAME_LIB::leaveLevelToMap(root->m_pMainPage);
    frames(g, 10);
    return KITE_GAME_LIB::GameMainPage::current();
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

void BM_MapScrollFrame(benchmark::State& state) {
    scenario::LiveGame g(assets(), "");
    KITE_GAME_LIB::GameMainPage* map = openMap(g);
    if (!map) {
        state.SkipWithError("the world map did not open");
        return;
    }
    eng::OffscreenRenderer screen(720, 1280);
    screen.setDesignSize(eng::Size(720, 1280));
    eng::ScrollView* view = map->getScrollView();
    const float lowest = view->minContainerOffset().y;
    float step = -40.f;
    std::vector<double> ms;
    double tilesShown = 0;
    eng::Director* director = eng::Director::getInstance();
    for (auto _ : state) {
        float next = view->getContentOffset().y + step;
        if (next < lowest || next > 0) step = -step, next = view->getContentOffset().y + step;
        const auto t0 = std::chrono::steady_clock::now();
        view->setContentOffset(eng::Vec2(0, next));
        director->stepFrame(1.f / 60.f);
        screen.beginFrame(eng::Color4B(0, 0, 0, 255));
        director->getRunningScene()->visit(screen, eng::AffineTransform::identity());
        screen.endFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        for (int i = 1; i <= KITE_GAME_LIB::GameMainPage::kTileMaps; ++i) tilesShown += map->isTileVisible(i) ? 1 : 0;
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["worst_ms"] = percentile(ms, 1.0);
    state.counters["tile_maps_drawn"] = tilesShown / double(ms.size());
}

// A first run in a fresh writable directory (the first-run defaults are
// written then, each flushed to the settings store as it is written).
void BM_TitleInteractive(benchmark::State& state) {
    std::vector<double> ms;
    int framesNeeded = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scenario::LiveGame g(assets(), "");
        std::string why;
        if (!g.launch(why)) {
            state.SkipWithError("the game did not start");
            return;
        }
        int n = 0;
        for (; n < 600; ++n) {
            KITE_GAME_LIB::UILayer* root = KITE_GAME_LIB::UILayer::getCurrent();
            auto* page = root && root->getPageContainer()->getChildrenCount()
                             ? dynamic_cast<KITE_GAME_LIB::GameStartPage*>(root->getPageContainer()->getChildren()[0])
                             : nullptr;
            if (page && page->isTouchEnabled()) break;
            g.stepFrame();
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        framesNeeded = n;
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["worst_ms"] = percentile(ms, 1.0);
    state.counters["frames"] = framesNeeded;
}

}  // namespace

BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_TitleInteractive)->Unit(benchmark::kMillisecond)->Iterations(10);
