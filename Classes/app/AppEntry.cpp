#include "app/AppEntry.h"

#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "player/CProtectNum.h"

namespace app {
namespace {

// Owned here and freed only by shutdown(). A process that simply ends (the
// Android side, a JVM) must not destroy the application among the static
// objects: its destructor saves the time system's state through the settings
// store and the file utilities, which may already be gone by then. Going to
// the background has saved that state already.
std::unique_ptr<AppDelegate>& instance() {
    static auto* app = new std::unique_ptr<AppDelegate>();
    return *app;
}

}  // namespace

bool rendererInitialised(eng::Renderer* view, int width, int height) {
    if (instance()) {
        eng::log("renderer initialised again (%d x %d): the view is kept", width, height);
        return false;
    }
    if (width > 0 && height > 0) eng::Director::getInstance()->setFrameSize(float(width), float(height));
    instance() = std::make_unique<AppDelegate>(view);
    if (!instance()->applicationDidFinishLaunching()) {
        eng::logLevel(eng::LogLevel::Error, "the game could not start");
    }
    return true;
}

AppDelegate* application() { return instance().get(); }

void enterBackground() {
    if (instance()) instance()->applicationDidEnterBackground();
}

void enterForeground() {
    if (instance()) instance()->applicationWillEnterForeground();
}

bool isFrameLoopRunning() { return !instance() || instance()->isFrameLoopRunning(); }

void replaceView(eng::Renderer* view) {
    if (!instance()) return;
    eng::Director* director = eng::Director::getInstance();
    if (view) view->setDesignSize(director->getWinSize());
    director->setRenderer(view);
}

bool drawFrame(float seconds) {
    if (!instance() || !instance()->isFrameLoopRunning()) return false;
    eng::Director::getInstance()->stepFrame(seconds);
    return true;
}

void touchBegan(int id, eng::Vec2 design) {
    if (instance()) eng::Director::getInstance()->getTouchDispatcher()->touchBegan(id, design);
}

void touchMoved(int id, eng::Vec2 design) {
    if (instance()) eng::Director::getInstance()->getTouchDispatcher()->touchMoved(id, design);
}

void touchEnded(int id, eng::Vec2 design) {
    if (instance()) eng::Director::getInstance()->getTouchDispatcher()->touchEnded(id, design);
}

void touchCancelled(int id, eng::Vec2 design) {
    if (instance()) eng::Director::getInstance()->getTouchDispatcher()->touchCancelled(id, design);
}

void backKey() {
    if (instance()) eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
}

eng::Vec2 surfaceToDesign(float x, float y, int width, int height) {
    const eng::Size design = eng::Director::getInstance()->getWinSize();
    if (width <= 0 || height <= 0) return eng::Vec2{0.f, 0.f};
    return eng::Vec2{x * design.width / float(width), (float(height) - y) * design.height / float(height)};
}

void shutdown() {
    if (!instance()) return;
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->setRenderer(nullptr);
    instance().reset();
    // The in-level counters live for the process: a game started after this
    // one in the same process (a test, a tool's next game) must not find the
    // last level's counters; a first run's play would open the level after
    // it, and the map would take it for the level just played.
    CProtectNum::sharedProtectNum()->clearAll();
}

}  // namespace app
