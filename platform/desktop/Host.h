// The desktop host: owns SDL, the drawing target and the frame loop, and
// starts the game through the same entry points the Android side uses.
// A scenario runner can drive it in-process: init(), then step() and the
// input calls in any order, then screenshot() and shutdown().
#pragma once

#include <memory>
#include <string>

#include "HostOptions.h"
#include "engine/base/Types.h"

union SDL_Event;

namespace eng {
class Renderer;
class OffscreenRenderer;
class SdlWindowRenderer;
class GlesSurface;
}  // namespace eng

class Host {
public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;

    explicit Host(HostOptions options);
    ~Host();

    // SDL, the window or offscreen target, file paths, seed and clock, then
    // the renderer-initialised hook. False (with a log line) on failure.
    bool init();
    // One frame: pending window events, then the director's step (1/60 s
    // when headless). False once the run should end (window closed, frame
    // limit reached).
    bool step();
    // init, step until done, screenshot if asked. The process exit code:
    // 0, 2 for a missing or wrong content pack, 1 for any other failure
    // (a failed save or an exception that reached the loop included).
    int run();

    bool screenshot(const std::string& path);
    void shutdown();

    // Input in design points (y up), as the window's mouse gives it.
    void touchBegan(const eng::Vec2& point);
    void touchMoved(const eng::Vec2& point);
    void touchEnded(const eng::Vec2& point);
    void pressBack();
    // Window hidden or minimised / shown or restored: the life-cycle
    // events the Android side sends on pause and resume. Repeats are one.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _hidden; }
    // One SDL event as the window's loop sees it (window events, input,
    // quit); tests feed events here headless.
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const { return _quit; }

    eng::Renderer* renderer() const;
    long framesStepped() const { return _frames; }
    const HostOptions& options() const { return _options; }

    // Window pixel (x right, y down) to design point (y up), for a window
    // of the given size: the design area is stretched over all of it.
    static eng::Vec2 windowToDesign(float x, float y, float windowWidth, float windowHeight);

private:
    void pollEvents();
    void chooseWindowSize(int& width, int& height) const;
    eng::Size windowSize() const;

    HostOptions _options;
    int _initExitCode = 1;  // run()'s exit code when init() fails (2: no content pack)
    bool _sdlStarted = false;
    bool _quit = false;
    bool _touching = false;
    bool _hidden = false;
    long _frames = 0;
    uint64_t _lastCounter = 0;
    std::unique_ptr<eng::OffscreenRenderer> _offscreen;
    std::unique_ptr<eng::SdlWindowRenderer> _window;
    std::unique_ptr<eng::GlesSurface> _gles;
};
