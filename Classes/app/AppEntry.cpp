#include "app/AppEntry.h"

#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace app {
namespace {

std::unique_ptr<AppDelegate>& instance() {
    static std::unique_ptr<AppDelegate> app;
    return app;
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
