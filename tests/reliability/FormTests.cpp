// The in-level page on a UI form that lacks the blocks it expects (a damaged
// or missing "uiform.bin"): the level plays, and every node the page keeps
// (energy bottle, score, moves, boss bar) stays owned and alive.
#include <filesystem>

#include "../play/LevelHarness.h"
#include "models/UIData.h"

using namespace playtest;

namespace {

// The built pack without its UI forms, as links in a temporary folder.
struct PackWithout {
    std::filesystem::path dir;
    explicit PackWithout(const std::string& missing) {
        dir = std::filesystem::temp_directory_path() / ("tilegame-noform-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& e : std::filesystem::directory_iterator(TILEGAME_TEST_ASSETS))
            if (e.path().filename() != missing) std::filesystem::create_symlink(e.path(), dir / e.path().filename());
    }
    ~PackWithout() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

bool inScene(eng::Node* n) {
    if (!n) return false;
    while (n->getParent()) n = n->getParent();
    return n == eng::Director::getInstance()->getRunningScene();
}

}  // namespace

TEST(DamagedForm, TheLevelPlaysOnAPageWithoutItsBlocks) {
    PackWithout pack("uiform.bin");
    for (int level : {1, 16}) {  // 16 has a boss, whose bar the page makes
        SCOPED_TRACE(level);
        LevelHarness h;
        eng::FileUtils::getInstance()->setSearchPaths({pack.dir.string()});
        KITE_GAME_LIB::UIData::destoryInstance();
        ASSERT_EQ(KITE_GAME_LIB::UIData::getInstance()->getFormCount(), 0);
        h.withPage = true;
        h.start(level, 5, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0); });
        ASSERT_NE(h.layer(), nullptr);
        ASSERT_TRUE(h.ready());
        h.frames(3);  // frames end: whatever nobody owns is freed here
        KITE_GAME_LIB::MainPage* page = h.mainPage();
        EXPECT_TRUE(inScene(page->getEnergyNode()));
        EXPECT_TRUE(inScene(page->getStepNode()));
        std::vector<Move> clearing, idle;
        for (int move = 0; move < 3; ++move) {
            h.classifySwaps(clearing, idle);
            if (clearing.empty()) break;
            h.swap(clearing.front());
            h.settle();
        }
        page->updateEnergy(50.f);
        EXPECT_FLOAT_EQ(page->getEnergyPercent(), 50.f);
        h.frames(3);
        EXPECT_TRUE(inScene(page->getEnergyNode()));
    }
    KITE_GAME_LIB::UIData::destoryInstance();
}
