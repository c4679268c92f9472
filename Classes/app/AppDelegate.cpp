#include "app/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kDesignWidth = 720.f;
constexpr float kDesignHeight = 1280.f;
constexpr double kFrameInterval = 1.0 / 60.0;
const eng::Color4B kFirstPageBackground{24, 28, 48, 255};

}  // namespace

AppDelegate::AppDelegate(eng::Renderer* view) : _view(view) {}

AppDelegate::~AppDelegate() {
    // TimeSystem::stop() belongs here once the time system exists.
}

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

    // ---- Steps 5 to 7 (filled in by the pages work) --------------------
    // 5. CDataCenter::sharedDataCenter()->dataInit();
    // 6. TimeSystem::getInstance()->start();
    // 7. create the stage (MainStage) and use it as the first scene below.
    // ---------------------------------------------------------------------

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
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (eng::LayerColor* background = eng::LayerColor::create(kFirstPageBackground, kDesignWidth, kDesignHeight)) {
        scene->addChild(background, 0);
    }
    return scene;
}

void AppDelegate::applicationDidEnterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    eng::Director::getInstance()->pause();
    _frameLoopRunning = false;
    // TimeSystem::stop() and pausing the background music come with those systems.
}

void AppDelegate::applicationWillEnterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    eng::Director::getInstance()->resume();
    _frameLoopRunning = true;
    // Resuming the background music and TimeSystem::start() come with those systems.
}
