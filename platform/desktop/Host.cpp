#include "Host.h"

#include "ScenarioHost.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/AppEntry.h"
#include "bridge/DesktopBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GlesSurface.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderCache.h"
#include "engine/text/Label.h"
#include "pages/map/MapSeams.h"

#ifndef TILEGAME_DEFAULT_ASSETS
#define TILEGAME_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr int kMouseTouchId = 0;

}  // namespace

Host::Host(HostOptions options) : _options(std::move(options)) {}

Host::~Host() { shutdown(); }

eng::Renderer* Host::renderer() const {
    if (_gles) return _gles.get();
    if (_window) return _window.get();
    return _offscreen.get();
}

eng::Size Host::windowSize() const {
    if (_gles) return _gles->windowSize();
    if (_window) return _window->windowSize();
    return eng::Size();
}

eng::Vec2 Host::windowToDesign(float x, float y, float windowWidth, float windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return eng::Vec2();
    return eng::Vec2(x * kDesignWidth / windowWidth, kDesignHeight - y * kDesignHeight / windowHeight);
}

void Host::chooseWindowSize(int& width, int& height) const {
    // The largest 9:16 window that fits the usable screen, never above
    // design size; the user may resize it freely afterwards.
    width = kDesignWidth;
    height = kDesignHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double scale = std::min({1.0, (usable.h - 40) / double(kDesignHeight), usable.w / double(kDesignWidth)});
        if (scale > 0.1) {
            width = int(kDesignWidth * scale);
            height = int(kDesignHeight * scale);
        }
    }
}

bool Host::init() {
    // The simulated activity answers the bridge's requests.
    {
        bridge::DesktopSettings& bridgeSettings = bridge::desktopSettings();
        std::string why;
        if (!_options.extraData.empty() && !bridge::loadExtraDataFile(_options.extraData, bridgeSettings, why)) {
            eng::logLevel(eng::LogLevel::Error, "%s", why.c_str());
            return false;
        }
        if (!_options.video.empty() && !bridge::parseVideoMode(_options.video, bridgeSettings, why)) {
            eng::logLevel(eng::LogLevel::Error, "%s", why.c_str());
            return false;
        }
    }
    // Headless runs have no one to listen: the mixer plays into SDL's dummy
    // device (as in scenario runs) instead of probing the sound hardware at
    // every start. An explicit SDL_AUDIODRIVER still wins.
    if (_options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nobody hears a headless run: unless --audio asks for sound, no mixer
    // is opened at all (the silent backend still records what would play).
    if (_options.headless && !_options.audio) setenv("TILEGAME_AUDIO", "silent", 0);
    Uint32 subsystems = SDL_INIT_TIMER | SDL_INIT_EVENTS;
    if (!_options.headless) subsystems |= SDL_INIT_VIDEO;
    if (SDL_Init(subsystems) != 0) {
        eng::logLevel(eng::LogLevel::Error, "cannot start SDL: %s%s", SDL_GetError(),
                      _options.headless ? "" : " (try --headless)");
        return false;
    }
    _sdlStarted = true;
    if (TTF_Init() != 0) eng::logLevel(eng::LogLevel::Warn, "SDL_ttf: %s", TTF_GetError());

    if (_options.renderer == "gles") {
        int w = kDesignWidth, h = kDesignHeight;
        if (!_options.headless) chooseWindowSize(w, h);
        _gles = _options.headless ? eng::GlesSurface::createHeadless(w, h)
                                  : eng::GlesSurface::createWindow("tilegame", w, h, true);
        if (!_gles) {
            eng::logLevel(eng::LogLevel::Error, "--renderer gles: no GL ES 2 context on this machine");
            return false;
        }
        _gles->setKeepLastFrame(!_options.screenshot.empty());
    } else if (_options.headless) {
        _offscreen = std::make_unique<eng::OffscreenRenderer>(kDesignWidth, kDesignHeight);
        if (!_offscreen->isValid()) return false;
    } else {
        int w = 0, h = 0;
        chooseWindowSize(w, h);
        _window = std::make_unique<eng::SdlWindowRenderer>("tilegame", w, h, true);
        if (!_window->isValid()) return false;
        _window->setKeepLastFrame(!_options.screenshot.empty());
    }

    std::string assets = _options.assets.empty() ? std::string(TILEGAME_DEFAULT_ASSETS) : _options.assets;
    std::string data = _options.data.empty() ? defaultDataDirectory() : _options.data;
    std::error_code ec;
    std::string problem;
    if (!checkContentPack(assets, problem)) {
        eng::logLevel(eng::LogLevel::Error, "%s", problem.c_str());
        _initExitCode = 2;
        return false;
    }
    std::filesystem::create_directories(data, ec);
    if (ec) {
        eng::logLevel(eng::LogLevel::Error, "cannot create the data folder %s: %s", data.c_str(), ec.message().c_str());
        return false;
    }
    eng::FileUtils::getInstance()->addSearchPath(assets);
    eng::FileUtils::getInstance()->setWritablePath(data);

    if (_options.headless) {
        // Frame-exact time: the clock moves 1/60 s with every frame.
        eng::Clock* clock = eng::Clock::getInstance();
        clock->setFixed(_options.hasTime ? _options.time : clock->now());
        clock->setFollowsFrames(true);
    }

    eng::RenderCache::setCachingEverywhere(!_options.noCache);
    eng::Renderer* view = renderer();
    eng::Size out = view->outputSize();
    app::rendererInitialised(view, int(out.width), int(out.height));
    // After the launch: loading the static data seeds the random source from
    // the clock, and a seed asked for on the command line must win.
    if (_options.hasSeed) eng::Random::getInstance()->seed(_options.seed);
    if (_options.level > 0) {
        std::string why;
        if (!openLevelFromCommandLine(_options.level, why)) {
            eng::logLevel(eng::LogLevel::Error, "--level %d: %s", _options.level, why.c_str());
            return false;
        }
    }
    _lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void Host::touchBegan(const eng::Vec2& point) {
    _touching = true;
    app::touchBegan(kMouseTouchId, point);
}

void Host::touchMoved(const eng::Vec2& point) {
    if (!_touching) return;
    app::touchMoved(kMouseTouchId, point);
}

void Host::touchEnded(const eng::Vec2& point) {
    if (!_touching) return;
    _touching = false;
    app::touchEnded(kMouseTouchId, point);
}

void Host::pressBack() { app::backKey(); }

void Host::enterBackground() {
    if (_hidden) return;
    _hidden = true;
    app::enterBackground();
}

void Host::enterForeground() {
    if (!_hidden) return;
    _hidden = false;
    app::enterForeground();
    _lastCounter = SDL_GetPerformanceCounter();  // time away is not one long frame
}

void Host::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void Host::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window is the platform's exit: run() shuts the
            // game down, and the time system saves its clock state then.
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                  e.key.keysym.sym == SDLK_AC_BACK)) {
                pressBack();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            if (_options.headless) break;
            eng::Size ws = windowSize();
            bool motion = e.type == SDL_MOUSEMOTION;
            int x = motion ? e.motion.x : e.button.x;
            int y = motion ? e.motion.y : e.button.y;
            eng::Vec2 p = windowToDesign(float(x), float(y), ws.width, ws.height);
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) touchBegan(p);
            if (motion && (e.motion.state & SDL_BUTTON_LMASK)) touchMoved(p);
            if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) touchEnded(p);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                // Only a window that comes back returns the game to the
                // foreground; an expose also reaches a window that is
                // still hidden behind others and means nothing here.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    if (_options.headless) break;
                    eng::Size out = renderer()->outputSize();
                    eng::Director::getInstance()->setFrameSize(out.width, out.height);
                    break;
                }
                default: break;
            }
            break;
        default: break;
    }
}

bool Host::step() {
    // The back key on the title page is the platform's exit.
    if (KITE_GAME_LIB::exitRequested()) _quit = true;
    if (_quit) return false;
    if (_options.frames >= 0 && _frames >= _options.frames) return false;
    eng::Director* director = eng::Director::getInstance();
    if (_options.headless) {
        if (app::isFrameLoopRunning()) {
            director->stepFrame(float(kHeadlessFrame));
        } else {
            // In the background the game stands still, but time goes on.
            eng::Clock::getInstance()->advance(kHeadlessFrame);
        }
        ++_frames;
        return !(_options.frames >= 0 && _frames >= _options.frames);
    }

    pollEvents();
    if (_quit) return false;
    if (!app::isFrameLoopRunning()) {
        // In the background: no frames until the window is shown again.
        SDL_Delay(50);
        return true;
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - _lastCounter) / double(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    dt = std::min(std::max(dt, 0.0), 0.25);  // a stall is not a jump in game time
    director->stepFrame(float(dt));
    ++_frames;

    // Pace to the frame interval when vsync does not.
    double interval = director->getAnimationInterval();
    double spent = double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
    if (interval > spent) SDL_Delay(Uint32((interval - spent) * 1000.0 * 0.9));
    return !(_options.frames >= 0 && _frames >= _options.frames);
}

bool Host::screenshot(const std::string& path) {
    eng::Renderer* r = renderer();
    if (!r) return false;
    if (!eng::PngWriter::writeLastFrame(*r, path)) return false;
    eng::logLevel(eng::LogLevel::Info, "screenshot written to %s", path.c_str());
    return true;
}

int Host::run() {
    // An exception that escapes the game ends the run as a failure, with a
    // line saying where, never as a normal exit.
    int rc = eng::guarded("tilegame main loop", 1, [this] {
        if (!init()) return _initExitCode;
        while (step()) {}
        if (!_options.screenshot.empty() && !screenshot(_options.screenshot)) return 1;
        return 0;
    });
    // A save that failed is not a success, even though the game played on
    // with what it had in memory.
    if (eng::UserDefault::failedFlushes() > 0) {
        eng::logLevel(eng::LogLevel::Error, "settings could not be saved (%d failed writes): %s",
                      eng::UserDefault::failedFlushes(), eng::UserDefault::lastFlushFailure().c_str());
        if (rc == 0) rc = 1;
    }
    eng::guardedCall("tilegame shutdown", [this] { shutdown(); });
    return rc;
}

void Host::shutdown() {
    app::shutdown();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::Label::purgeFontCache();
    _window.reset();
    _gles.reset();
    _offscreen.reset();
    if (_sdlStarted) {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
        _sdlStarted = false;
    }
}
