/*
 * Drives the frame loop and owns the scheduler, the action manager and the input dispatchers. It
 * holds one reference on the running scene and one on a scene waiting to replace it.
 * replaceScene() normally just stores the waiting scene, and stepFrame() makes the swap before
 * anything else runs in the frame. reset() takes the scenes down first and then clears what they
 * may have left in the owned services.
 */
#include "engine/core/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {
Director* g_instance = nullptr;
// Once set, getInstance() returns null and does not build a second director.
bool g_destroyed = false;
}  // namespace

Director* Director::getInstance() {
    // Lives until the process ends: nodes in static storage may still reach
    // it while being destroyed.
    if (!g_instance && !g_destroyed) g_instance = new Director();
    return g_instance;
}

bool Director::hasInstance() { return g_instance != nullptr; }

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _touchDispatcher(std::make_unique<TouchDispatcher>()),
      _keypadDispatcher(std::make_unique<KeypadDispatcher>()) {}

Director::~Director() {
    // This body runs before the members are destroyed, so code reached from their destructors
    // already sees hasInstance() as false.
    g_destroyed = true;
    g_instance = nullptr;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        logLevel(LogLevel::Error, "Director: design size %gx%g ignored", width, height);
        return;
    }
    _designSize = Size(width, height);
    // Also passed on in setRenderer(), so the two setters can be called in either order.
    if (_renderer) _renderer->setDesignSize(_designSize);
}

void Director::setFrameSize(float width, float height) {
    // Both sizes are divisors in convertFrameToDesign(), so zero must not get in.
    if (width <= 0 || height <= 0) return;
    _frameSize = Size(width, height);
}

// Scales each axis and flips y. With a 1440x2560 frame and a 720x1280 design, pixel (720, 640)
// gives x = 720 * 720 / 1440 = 360 and y = (2560 - 640) * 1280 / 2560 = 960.
Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    return Vec2(pixel.x * _designSize.width / _frameSize.width,
                (_frameSize.height - pixel.y) * _designSize.height / _frameSize.height);
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) _contentScale = scale;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) _animationInterval = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logLevel(LogLevel::Error, "Director::runWithScene: null scene");
        return;
    }
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before the enter hooks, so getRunningScene() already returns this scene inside them.
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    // Retained before the waiting scene is released, since both may be the same object. A waiting
    // scene that is displaced here is never entered.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextScene() {
    if (!_nextScene) return;
    Scene* old = _runningScene;
    _runningScene = _nextScene;
    // Cleared before the hooks run, so a replaceScene() call from one of them is kept for the next
    // frame. The reference taken there passes to _runningScene without another retain.
    _nextScene = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }

// The renderer is not owned, so it must outlive its use here or be replaced by null first.
void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer;
    if (_renderer) _renderer->setDesignSize(_designSize);
}

void Director::stepFrame(float dt) {
    // A negative step would turn timers back, so it counts as zero.
    if (dt < 0) dt = 0;
    _lastDt = dt;
    setNextScene();
    _scheduler->runFunctionsFromOtherThreads();
    if (!_paused) {
        Clock::getInstance()->onFrame(dt);
        _scheduler->update(dt);
        _actionManager->update(dt);
    }
    if (_renderer) {
        _renderer->beginFrame(_clearColor);
        if (_runningScene) _runningScene->visit(*_renderer, AffineTransform::identity());
        _renderer->endFrame();
    }
    // Drained after drawing, so objects autoreleased during the update last through the frame.
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
}

void Director::reset() {
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    if (_runningScene) {
        Scene* old = _runningScene;
        _runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    // Follows the scene's exit hooks and cleanup, so actions and timers they add are dropped as
    // well.
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _touchDispatcher->cancelAllTouches();
    _touchDispatcher->removeAllDelegates();
    _keypadDispatcher->removeAllListeners();
    // Comes after removeAllActions(), whose sweep puts the target nodes into this pool.
    AutoreleasePool::getInstance()->clear();
    _paused = false;
    _totalFrames = 0;
}

}  // namespace eng
