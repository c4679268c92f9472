/*
 * Runs the app's entry functions in the order of a real session: launch, a second launch call,
 * background, foreground and shutdown. After each stage it looks at the running scene or at
 * whether the time system runs. Environment, search path and writable path are set first, because
 * the launch already sets up data and opens the first page.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/AppEntry.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "pages/start/GameStartPage.h"
#include "time/TimeSystem.h"
#include "ui/MainStage.h"
#include "ui/UILayer.h"

using namespace KITE_GAME_LIB;

// The launch runs the data set-up, the time system and the stage; the root
// layer (tag 2) opens the title page; a second surface launches nothing.
TEST(Launch, StageRootLayerAndFirstPage) {
    setenv("TILEGAME_AUDIO", "silent", 1);
    // The process id in the folder name keeps test processes running side by side out of each
    // other's data.
    auto data = std::filesystem::temp_directory_path() / ("tilegame-launch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
    eng::FileUtils::getInstance()->setWritablePath(data.string());

    ASSERT_TRUE(app::rendererInitialised(nullptr, 720, 1280));
    eng::Scene* stage = eng::Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<MainStage*>(stage), nullptr);
    UILayer* root = UILayer::getCurrent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getLocalZOrder(), 1);
    EXPECT_TRUE(TimeSystem::getInstance()->isRunning());
    // Half a second of frames gives the title page time to open and finish its opening.
    for (int i = 0; i < 30; ++i) eng::Director::getInstance()->stepFrame(1 / 60.f);
    ASSERT_EQ(root->getPageContainer()->getChildrenCount(), 1u);
    auto* page = dynamic_cast<GameStartPage*>(root->getPageContainer()->getChildren()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isOpShown());
    EXPECT_TRUE(page->isPageOpeningDone());

    EXPECT_FALSE(app::rendererInitialised(nullptr, 720, 1280));
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), stage);

    app::enterBackground();
    EXPECT_FALSE(TimeSystem::getInstance()->isRunning());
    app::enterForeground();
    EXPECT_TRUE(TimeSystem::getInstance()->isRunning());
    // The app is in the foreground again here, so the stopped time system below is the work of
    // shutdown() and not left over from the background call.
    app::shutdown();
    EXPECT_FALSE(TimeSystem::getInstance()->isRunning());
    std::filesystem::remove_all(data);
}
