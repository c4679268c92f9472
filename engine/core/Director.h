// The frame loop and the screen. One frame (stepFrame):
//   1. a scene set by replaceScene becomes the running scene; functions
//      queued by other threads (Scheduler::performFunctionInMainThread) run;
//   2. unless paused: the scheduler (per-frame updates, then timers), then
//      the action manager;
//   3. if a renderer is set: the running scene is drawn into it;
//   4. the autorelease pool is drained.
// Input is delivered between frames by the host, through the touch and
// keypad dispatchers.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director* getInstance();
    static bool hasInstance();

    // The design space everything is laid out in; exact fit stretches it
    // over the whole frame on both axes.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // The window (or surface) size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    // Pixel (x right, y down, origin top-left of the frame) to design point.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    // Asset pixels per design point (picture sets made for larger screens).
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return _contentScale; }
    // Seconds per frame that the host aims for.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }

    // Runs the first scene at once (enter hooks are called here).
    void runWithScene(Scene* scene);
    // Swaps scenes at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // While paused, frames still draw but timers and actions stand still.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return _touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return _keypadDispatcher.get(); }

    // May be null: frames then only update.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }
    void setClearColor(const Color4B& color) { _clearColor = color; }

    void stepFrame(float dt);
    uint64_t getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _lastDt; }

    // Leaves and releases the scenes, drops every timer, action, touch
    // delegate and back listener, and drains the pool: back to a fresh
    // director (design size, renderer and frame size are kept). For host
    // shutdown and between tests.
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypadDispatcher;
    Renderer* _renderer = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Size _designSize{720.f, 1280.f};
    Size _frameSize{720.f, 1280.f};
    float _contentScale = 1.f;
    double _animationInterval = 1.0 / 60.0;
    Color4B _clearColor{0, 0, 0, 255};
    bool _paused = false;
    uint64_t _totalFrames = 0;
    float _lastDt = 0.f;
};

}  // namespace eng
