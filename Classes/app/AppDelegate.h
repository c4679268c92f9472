// The game's application object: the launch sequence and the life-cycle
// hooks. Both hosts (desktop, Android) reach it only through the entry
// points in AppEntry.h, so they start the game the same way.
#pragma once

#include "engine/platform/Application.h"

namespace eng {
class Renderer;
class Scene;
}  // namespace eng

class AppDelegate : public eng::Application {
public:
    // view: where frames are drawn (the host's renderer); may be null for a
    // run that only updates.
    explicit AppDelegate(eng::Renderer* view);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Hosts step frames only while this is true; the background hook stops
    // the loop and the foreground hook restarts it.
    bool isFrameLoopRunning() const { return _frameLoopRunning; }
    int getLaunchCount() const { return _launches; }

protected:
    // The first scene run at step 8. Until the stage takes over this is an
    // empty page: a plain scene with a dark background.
    virtual eng::Scene* createFirstScene();

private:
    eng::Renderer* _view;
    bool _frameLoopRunning = true;
    bool _inBackground = false;
    int _launches = 0;
};
