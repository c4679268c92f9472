// The game's stage on a fresh first-run store, headless, with the engine
// clock fixed at a chosen local time: reward pages are popped up on the
// root layer and pressed through the engine's touch dispatch, frames run at
// 1/60 s. The clock follows the frames, as in the scenario runner, and the
// time system runs as at launch (its first start on a fresh store is a new
// month: tasks drawn, ten spins).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "board/CDataCenter.h"
#include "bridge/SmsHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "models/AchievementEngine.h"
#include "models/UIData.h"
#include "player/CUserDataCenter.h"
#include "player/RewardRules.h"
#include "time/TimeSystem.h"
#include "ui/CSceneManager.h"
#include "ui/LoadingPage.h"
#include "ui/MainStage.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace rewardtest {

// Seconds since the epoch of a local date and time.
inline double localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    double t = 0;
    eng::Clock::fromLocalTime(year, month, day, hour, minute, second, t);
    return t;
}

class RewardTest : public ::testing::Test {
public:
    void SetUp() override {
        static int counter = 0;
        data_ = std::filesystem::temp_directory_path() /
                ("tilegame-rewards-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data_);
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        d->resume();
        d->setDesignResolutionSize(720, 1280);
        eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
        setenv("TILEGAME_AUDIO", "silent", 1);
        audio_ = eng::AudioEngine::getInstance()->useSilentBackend();
        eng::FileUtils::getInstance()->setWritablePath(data_.string() + "/");
        eng::UserDefault::destroyInstance();
        CUserDataCenter::sharedUserDataCenter()->clearCache();
        setDay(2026, 3, 10);
        eng::Clock::getInstance()->setFollowsFrames(true);
        eng::Random::getInstance()->seed(7);
        CDataCenter::sharedDataCenter()->dataInit();
        TimeSystem::getInstance()->start();
        KITE_GAME_LIB::SmsHelper::clearEvents();
        rewards::resetLogOnce();
        stage_ = KITE_GAME_LIB::MainStage::create();
        d->runWithScene(stage_);
        frames(2);
        root_ = KITE_GAME_LIB::UILayer::getCurrent();
        ASSERT_NE(root_, nullptr);
        auto* sm = CSceneManager::sharedSceneManager();
        sm->m_eCurSceneTag = SCENE_MAP;
        sm->m_ePreSceneTag = SCENE_START;
        sm->m_iReturnTag = 0;
    }
    void TearDown() override {
        TimeSystem::getInstance()->stop();
        eng::Clock::getInstance()->setFollowsFrames(false);
        eng::Director::getInstance()->reset();
        KITE_GAME_LIB::AchievementEngine::getInstance()->load("res/achieves.bin");
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    static void setDay(int y, int m, int d, int hour = 12) {
        eng::Clock::getInstance()->setFixed(localTime(y, m, d, hour));
    }
    // The game sent to the background and brought back at another local time.
    static void comeBack(int y, int m, int d, int hour = 12) {
        TimeSystem::getInstance()->stop();
        setDay(y, m, d, hour);
        TimeSystem::getInstance()->start();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame(1.f / 60.f);
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }

    // Pops a page up on the root layer and lets its openings end.
    template <class T>
    T* open(T* page) {
        root_->popup(page, 0);
        frames(40);
        return page;
    }
    static eng::Vec2 blockCentre(KITE_GAME_LIB::UIPage* page, int block) {
        return KITE_GAME_LIB::UIData::getInstance()->getBlockCenterOpenGL(page->getUIId(), block);
    }
    static void press(KITE_GAME_LIB::UIPage* page, int block) {
        auto* t = eng::Director::getInstance()->getTouchDispatcher();
        t->touchBegan(1, blockCentre(page, block));
        t->touchEnded(1, blockCentre(page, block));
        frames(1);
    }
    static bool touchable(KITE_GAME_LIB::UIPage* page, int block) {
        const auto& a = page->getTouchAreas();
        return std::find(a.begin(), a.end(), block) != a.end();
    }
    static bool visible(KITE_GAME_LIB::UIPage* page, int block) {
        eng::Node* n = page->getNodeIn(block);
        return n && n->isVisible();
    }
    std::vector<KITE_GAME_LIB::UIPage*> pages() const {
        std::vector<KITE_GAME_LIB::UIPage*> out;
        for (eng::Node* n : root_->getPageContainer()->getChildren())
            if (auto* p = dynamic_cast<KITE_GAME_LIB::UIPage*>(n)) out.push_back(p);
        return out;
    }
    template <class T>
    T* top() const {
        auto all = pages();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!dynamic_cast<KITE_GAME_LIB::LoadingPage*>(*it)) return dynamic_cast<T*>(*it);
        return nullptr;
    }
    static int tag() { return CSceneManager::sharedSceneManager()->m_eCurSceneTag; }
    static int user(int key) { return CUserDataCenter::sharedUserDataCenter()->getIntData(key); }
    static void setUser(int key, int v) { CUserDataCenter::sharedUserDataCenter()->saveData(key, v); }
    // Closes whatever is on top (a receive page: its OK button).
    void closeTop() {
        if (KITE_GAME_LIB::UIPage* p = top<KITE_GAME_LIB::UIPage>()) {
            p->retain();
            p->removeFromParent();
            p->release();
        }
        frames(2);
    }

    std::filesystem::path data_;
    eng::SilentAudioBackend* audio_ = nullptr;
    eng::Scene* stage_ = nullptr;
    KITE_GAME_LIB::UILayer* root_ = nullptr;
};

}  // namespace rewardtest
