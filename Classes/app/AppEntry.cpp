#include "app/AppEntry.h"

#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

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

void shutdown() {
    if (!instance()) return;
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->setRenderer(nullptr);
    instance().reset();
}

}  // namespace app
