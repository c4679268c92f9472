#include "app/AppDelegate.h"

#include "board/CDataCenter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "models/SoundEffectManager.h"
#include "pages/dialogs/showConfirmPage.h"
#include "pages/level/LeaveLevel.h"
#include "pages/level/MainPage.h"
#include "pages/map/GameMainPage.h"
#include "pages/start/GameStartPage.h"
#include "sound/SoundSwitches.h"
#include "time/TimeSystem.h"
#include "ui/MainStage.h"
#include "ui/UILayer.h"

namespace {

constexpr float kDesignWidth = 720.f;
constexpr float kDesignHeight = 1280.f;
constexpr double kFrameInterval = 1.0 / 60.0;
const eng::Color4B kFirstPageBackground{24, 28, 48, 255};

}  // namespace

AppDelegate::AppDelegate(eng::Renderer* view) : _view(view) {}

AppDelegate::~AppDelegate() { TimeSystem::getInstance()->stop(); }

bool AppDelegate::applicationDidFinishLaunching() {
    ++_launches;
    eng::Director* director = eng::Director::getInstance();

    // 1. Attach the view.
    director->setRenderer(_view);
    // 2. Design resolution, stretched over the whole frame (exact fit).
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);
    if (_view) _view->setDesignSize(eng::Size(kDesignWidth, kDesignHeight));
    // 3. Content scale factor.
    director->setContentScaleFactor(1.0f);
    // 4. Frame interval.
    director->setAnimationInterval(kFrameInterval);
    // Labels that name a platform font ("KITE_GAME_FONT") or a missing file
    // use the game's own font rather than whatever the system has.
    eng::Label::setDefaultFontFile("font/walibi-holland.ttf");
    // The root layer's yes/no questions come in the game's own dialog.
    KITE_GAME_LIB::showConfirmPage::install();

    // The title page's pictures decode on worker threads meanwhile.
    KITE_GAME_LIB::GameStartPage::preloadPictures();
    // What the launch writes to the settings store (a first run's defaults,
    // the time away and today's date) reaches the disk in one write.
    eng::UserDefault::FlushGroup oneWrite;
    // 5. Data tables, game-control values and, on the first run, the
    //    default user data.
    CDataCenter::sharedDataCenter()->dataInit();
    // 6. The time system sees the defaults written by step 5.
    TimeSystem::getInstance()->start();
    // 7. The stage is created by createFirstScene() below.

    // 8. Run the first and only scene.
    eng::Scene* scene = createFirstScene();
    if (!scene) {
        eng::logLevel(eng::LogLevel::Error, "AppDelegate: no first scene");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

eng::Scene* AppDelegate::createFirstScene() {
    // The root layer opens the title page; a level that is left gives way to the world map.
    KITE_GAME_LIB::UILayer::setFirstPageFactory([] { return KITE_GAME_LIB::GameStartPage::create(); });
    KITE_GAME_LIB::setLeaveLevelHandler([](KITE_GAME_LIB::MainPage* page) {
        if (page) page->replaceBy(KITE_GAME_LIB::GameMainPage::create(), 0);
    });
    KITE_GAME_LIB::MainStage* stage = KITE_GAME_LIB::MainStage::create();
    if (!stage) return nullptr;
    if (eng::LayerColor* background = eng::LayerColor::create(kFirstPageBackground, kDesignWidth, kDesignHeight)) {
        stage->addChild(background, 0);
    }
    return stage;
}

void AppDelegate::applicationDidEnterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    eng::Director::getInstance()->pause();
    _frameLoopRunning = false;
    TimeSystem::getInstance()->stop();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    eng::Director::getInstance()->resume();
    _frameLoopRunning = true;
    // Music the player holds paused, or switched off in the settings
    // (UD_MUSIC_OFF), stays paused.
    if (!KITE_GAME_LIB::SoundEffectManager::getInstance()->musicClosed && !KITE_GAME_LIB::isMusicSwitchedOff())
        eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    TimeSystem::getInstance()->start();
}
