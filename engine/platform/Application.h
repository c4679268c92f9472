// The game's application object. The host (desktop or Android) makes the
// one instance, then calls the hooks: applicationDidFinishLaunching once
// the renderer is ready, and the background/foreground pair whenever the
// app is hidden or shown again.
#pragma once

namespace eng {

class Application {
public:
    // The instance made last (null before one exists).
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace eng
