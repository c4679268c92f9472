// The desktop host in-process: command line, window-to-design mapping, and a
// headless run driven the way a scenario runner drives it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "Host.h"
#include "HostOptions.h"
#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "board/CGameRect.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "play/CGameLayer.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "player/eNumTag.h"
#include "time/TimeSystem.h"
#include "ui/CSceneManager.h"

using eng::Vec2;

// One HostOptions goes through all the calls, so the test also shows that a parse starts from the
// defaults: after an empty command line the seed and frame count of the first call are gone.
TEST(HostOptionsTest, ParsesWhatTheHelpPromisesAndRejectsTheRest) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parseHostOptions({"--headless", "--frames", "60", "--screenshot", "out.png", "--assets", "a", "--data",
                                  "d", "--seed", "7", "--time", "1700000000.5"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 60);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.data, "d");
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_TRUE(o.hasTime);
    EXPECT_DOUBLE_EQ(o.time, 1700000000.5);

    double local = 0;
    // The expected value is worked out in the machine's own time zone, since --time text is read
    // as local time; a fixed number of seconds would hold in one zone only.
    ASSERT_TRUE(eng::Clock::fromLocalTime(2026, 6, 10, 12, 30, 5, local));
    for (const char* text : {"2026-06-10 12:30:05", "2026-06-10T12:30:05"}) {
        ASSERT_TRUE(parseHostOptions({"--time", text}, o, error)) << error;
        EXPECT_DOUBLE_EQ(o.time, local) << text;
        const eng::LocalTime t = eng::Clock::toLocalTime(o.time);
        // Packs the date into one number for a single compare: 2026 * 10000 + 6 * 100 + 10 =
        // 20260610. The time below is packed the same way.
        EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20260610);
        EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 123005);
    }

    ASSERT_TRUE(parseHostOptions({}, o, error));
    EXPECT_FALSE(o.headless);
    // -1 stands for no frame count given, which is why a typed "--frames -1" has to be refused
    // below.
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.hasSeed);
    ASSERT_TRUE(parseHostOptions({"--help"}, o, error));
    EXPECT_TRUE(o.help);

    // One entry per way to go wrong: a missing value, a negative number, a word, trailing letters,
    // a seed of 2^32 (one more than 32 bits hold), an empty path, a day that February lacks, a
    // time that is no finite number, an unknown option and a word without dashes.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},         {"--frames", "-1"},    {"--frames", "ten"},
        {"--frames", "10x"},  {"--seed", "-3"},      {"--seed", "4294967296"},
        {"--screenshot", ""}, {"--time", "soon"},    {"--time", "2026-02-30 10:00:00"},
        {"--time", "nan"},    {"--script", "f.txt"}, {"headless"},
    };
    for (const auto& args : bad) {
        // Cleared for each case, or the message of the case before would satisfy the check that a
        // refusal explains itself.
        error.clear();
        EXPECT_FALSE(parseHostOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(HostOptionsTest, DataFolderFollowsXdgThenHome) {
    // Copied into strings at once, because the setenv calls below may overwrite or free what
    // getenv points to.
    std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(defaultDataDirectory(), "/x/data/tilegame");
    // The fallback to HOME is reached by removing the variable, not by setting it to an empty
    // text.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(defaultDataDirectory(), "/home/p/.local/share/tilegame");
    if (!xdg.empty()) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

// Each axis scales by itself and y is turned over: x * 720 / w and 1280 - y * 1280 / h. For (500,
// 250) in a 1000 x 1000 window that gives 360 and 1280 - 320 = 960.
TEST(HostMapping, WindowPixelsStretchOntoTheWholeDesignArea) {
    struct Case {
        float x, y, w, h;
        Vec2 expected;
    } cases[] = {
        {0, 0, 720, 1280, Vec2(0, 1280)},  // top-left pixel is the design top-left (y up)
        {720, 1280, 720, 1280, Vec2(720, 0)},
        {180, 320, 360, 640, Vec2(360, 640)},    // half-size window
        {500, 250, 1000, 1000, Vec2(360, 960)},  // square window: x and y scale apart
    };
    for (const Case& c : cases) {
        Vec2 p = Host::windowToDesign(c.x, c.y, c.w, c.h);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
}

namespace {

// Claims each touch it is offered, so that the moves and the end reach it too. Coordinates are cut
// to whole numbers, and y is kept for the start alone, so expected strings have to be built the
// same way.
struct Recorder : eng::TouchDelegate {
    std::vector<std::string> events;
    bool onTouchBegan(eng::Touch* t) override {
        events.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
        return true;
    }
    void onTouchMoved(eng::Touch* t) override { events.push_back("moved " + std::to_string(int(t->getLocation().x))); }
    void onTouchEnded(eng::Touch* t) override { events.push_back("ended " + std::to_string(int(t->getLocation().x))); }
};

// Starts a fresh headless host for each test, with a fixed seed and a clock fixed at 1700000000,
// so that runs repeat. The data folder carries the process id, which keeps test programs running
// side by side out of each other's saves.
class HeadlessHost : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() / ("host_data_" + std::to_string(::getpid()));
        HostOptions o;
        o.headless = true;
        o.assets = TILEGAME_TEST_ASSETS;  // a host without a pack does not start
        o.data = data.string();
        o.hasSeed = true;
        o.seed = 99;
        o.hasTime = true;
        o.time = 1700000000.0;
        host = std::make_unique<Host>(o);
        // A fatal failure here makes gtest skip the test body, so the tests can use `host` without
        // checking it; TearDown still runs.
        ASSERT_TRUE(host->init());
    }
    // The order matters: the host goes first, while its data folder still exists. The clock is a
    // singleton that outlives the host, so it is handed back to system time for the tests that
    // follow.
    void TearDown() override {
        host.reset();
        eng::Clock::getInstance()->useSystemClock();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
    std::unique_ptr<Host> host;
};

}  // namespace

TEST_F(HeadlessHost, LaunchesOnceAndStepsExactlyOneSixtiethPerFrame) {
    eng::Director* d = eng::Director::getInstance();
    ASSERT_NE(app::application(), nullptr);
    EXPECT_EQ(app::application()->getLaunchCount(), 1);
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getWinSize(), eng::Size(720, 1280));
    EXPECT_EQ(host->renderer()->outputSize(), eng::Size(720, 1280));
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(std::filesystem::is_directory(data));

    // Thirty steps of 1/60 s move the clock by 0.5 s, however long they really take.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(host->step());
    EXPECT_EQ(d->getTotalFrames(), 30u);
    EXPECT_NEAR(eng::Clock::getInstance()->now(), 1700000000.0 + 0.5, 1e-6);

    // A second renderer initialisation (recreated surface) changes nothing.
    EXPECT_FALSE(app::rendererInitialised(host->renderer(), 100, 100));
    EXPECT_EQ(app::application()->getLaunchCount(), 1);
    EXPECT_EQ(d->getFrameSize(), eng::Size(720, 1280));
}

TEST_F(HeadlessHost, BackgroundStopsTheGameButNotTheClock) {
    eng::Director* d = eng::Director::getInstance();
    host->step();
    host->enterBackground();
    EXPECT_TRUE(d->isPaused());
    EXPECT_FALSE(app::isFrameLoopRunning());
    double before = eng::Clock::getInstance()->now();
    uint64_t frames = d->getTotalFrames();
    // In the background a step still moves the clock by 1/60 s but draws no frame: 60 steps add
    // 1.0 s and leave the frame count as it was.
    for (int i = 0; i < 60; ++i) host->step();
    EXPECT_EQ(d->getTotalFrames(), frames);
    EXPECT_NEAR(eng::Clock::getInstance()->now(), before + 1.0, 1e-6);
    host->enterBackground();  // a second hide is one hide
    // One return undoes two hides, so background is a state and not a counter.
    host->enterForeground();
    EXPECT_FALSE(d->isPaused());
    host->step();
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
}

// The window's life-cycle events as the host's loop hands them over: away
// while minimised or hidden, back when restored or shown, and the time
// system catches up on return; closing saves its clock state.
TEST_F(HeadlessHost, WindowEventsDriveTheLifeCycleAndTheLivesCatchUp) {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    // Hands the event straight to the host without SDL's queue, so it has taken effect when the
    // call returns and no step is needed.
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        host->handleEvent(e);
    };
    host->step();
    ud->saveData(UD_LIFE, 3);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(host->isInBackground());
    EXPECT_FALSE(TimeSystem::getInstance()->isRunning());
    EXPECT_FALSE(app::isFrameLoopRunning());
    windowEvent(SDL_WINDOWEVENT_EXPOSED);  // redrawn, still minimised
    EXPECT_TRUE(host->isInBackground());
    for (int i = 0; i < 25 * 60 * 60; ++i) host->step();  // 25 minutes of frames away
    // 25 * 60 * 60 = 90000 steps make 1500 s, yet the lives stand still while away: they are
    // granted on return, from the clock time that has passed.
    EXPECT_EQ(ud->getIntData(UD_LIFE), 3);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(host->isInBackground());
    EXPECT_TRUE(TimeSystem::getInstance()->isRunning());
    EXPECT_EQ(ud->getIntData(UD_LIFE), 5);

    ud->saveData(UD_LIFE, 4);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(host->isInBackground());
    // Moves the clock without a single step, which shows that the catch-up goes by the clock and
    // not by frames: ten minutes bring the lives from 4 to 5.
    eng::Clock::getInstance()->advance(600);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(ud->getIntData(UD_LIFE), 5);

    // Closing the window: the loop ends and the shutdown saves the clock state.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    host->handleEvent(quit);
    EXPECT_TRUE(host->quitRequested());
    EXPECT_FALSE(host->step());
    host->shutdown();
    EXPECT_FALSE(TimeSystem::getInstance()->isRunning());
    // No step runs after the shutdown, so the clock still shows the moment that was saved and
    // minute and second can be compared exactly.
    const TimeSystem::Date now = TimeSystem::getInstance()->getCurrentDate();
    EXPECT_EQ(ud->getIntData(UD_LAST_MINUTE), now.minute);
    EXPECT_EQ(ud->getIntData(UD_LAST_SECOND), now.second);
}

TEST_F(HeadlessHost, InputReachesTheEngineInDesignPoints) {
    Recorder recorder;
    eng::Director* d = eng::Director::getInstance();
    // A back listener is keyed by a plain address, so the recorder serves as key for both
    // registrations.
    d->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
    int backs = 0;
    d->getKeypadDispatcher()->addBackListener(&recorder, [&] { ++backs; });

    host->touchBegan(Vec2(100, 200));
    host->touchMoved(Vec2(150, 200));
    host->touchEnded(Vec2(160, 200));
    host->touchMoved(Vec2(170, 200));  // no finger down: ignored
    host->pressBack();
    host->step();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began 100,200", "moved 150", "ended 160"}));
    EXPECT_EQ(backs, 1);
    // The host lives on until TearDown, while the recorder and the counter captured by reference
    // end with this body, so both registrations have to go first.
    d->getTouchDispatcher()->removeDelegate(&recorder);
    d->getKeypadDispatcher()->removeBackListener(&recorder);
}

TEST_F(HeadlessHost, SeedMakesTheRandomSourceRepeatable) {
    // This is the first number drawn by the test. It matches the one after reseeding only as long
    // as start-up draws nothing between its own seeding and this line; a random call added there
    // would break the test.
    int first = eng::Random::getInstance()->nextInt(0, 1000000);
    eng::Random::getInstance()->seed(99);
    EXPECT_EQ(eng::Random::getInstance()->nextInt(0, 1000000), first);
}

// Starts the app on an offscreen renderer without a Host. The first initialisation has to return
// true, so an app left running by an earlier test would fail it.
TEST(AppOnAnyScreen, TheFirstPageFillsANon916SurfaceWithoutBars) {
    // A square surface: the page's background reaches every edge.
    eng::OffscreenRenderer view(600, 600);
    ASSERT_TRUE(app::rendererInitialised(&view, 600, 600));
    eng::Director::getInstance()->stepFrame(1.f / 60.f);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(view.readPixels(w, h, px));
    ASSERT_EQ(w, 600);
    const int probes[][2] = {{0, 0}, {599, 0}, {0, 599}, {599, 599}, {300, 300}};
    for (const auto& p : probes) {
        // Four bytes per pixel, row after row: the probe (599, 0) starts at byte 599 * 4 = 2396.
        const uint8_t* c = &px[(size_t(p[1]) * 600 + p[0]) * 4];
        // Not the black clear colour: the dark page background.
        EXPECT_GT(c[0] + c[1] + c[2], 60) << p[0] << "," << p[1];
        // Red and blue must equal those of the first pixel at all five probes, so a bar along one
        // edge would show up even if it were not black.
        EXPECT_EQ(c[0], px[0]);
        EXPECT_EQ(c[2], px[2]);
    }
    // The app was given the address of `view`, a local, so it is shut down before that goes out of
    // scope.
    app::shutdown();
    EXPECT_EQ(app::application(), nullptr);
}

TEST(WindowHost, SdlEventsBecomeTouchesBackKeyAndLifeCycle) {
    // A real window host on SDL's dummy video driver: events pushed into
    // SDL's queue go through the same translation as a user's mouse and keys.
    auto data = std::filesystem::temp_directory_path() / ("host_window_" + std::to_string(::getpid()));
    HostOptions o;
    o.assets = TILEGAME_TEST_ASSETS;
    o.data = data.string();
    Host host(o);
    ASSERT_TRUE(host.init());
    eng::Director* d = eng::Director::getInstance();
    Recorder recorder;
    d->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
    int backs = 0;
    d->getKeypadDispatcher()->addBackListener(&recorder, [&] { ++backs; });

    int ww = 0, wh = 0;
    // SDL numbers windows from 1 after its video part starts, so this finds the host's window as
    // long as the host opens no other before it.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_GetWindowSize(window, &ww, &wh);
    ASSERT_GT(ww, 0);
    EXPECT_NEAR(double(wh) / ww, 1280.0 / 720.0, 0.01);  // a 9:16 window that fits the screen
    const Uint32 id = SDL_GetWindowID(window);

    // SDL copies the event into its queue, so the caller may reuse its own. 1 means queued; an
    // event dropped by a filter gives 0 and fails here.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = ww / 4;
    e.button.y = wh / 2;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = ww / 2;
    e.motion.y = wh / 2;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = ww / 2;
    e.button.y = wh / 2;
    push(e);
    // Escape and Backspace both act as the back key and the letter does not, hence two calls for
    // three keys.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = key;
        push(e);
    }
    // A single step has to empty the queue: the three mouse events and three keys pushed above are
    // all expected after it.
    ASSERT_TRUE(host.step());

    // Uses the same whole-number divisions as the pushed events, so an odd window size rounds
    // alike on both sides. The button was released where the motion ended, so `moved` serves for
    // the end too.
    Vec2 began = Host::windowToDesign(float(ww / 4), float(wh / 2), float(ww), float(wh));
    Vec2 moved = Host::windowToDesign(float(ww / 2), float(wh / 2), float(ww), float(wh));
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0], "began " + std::to_string(int(began.x)) + "," + std::to_string(int(began.y)));
    EXPECT_EQ(recorder.events[1], "moved " + std::to_string(int(moved.x)));
    EXPECT_EQ(recorder.events[2], "ended " + std::to_string(int(moved.x)));
    EXPECT_EQ(backs, 2);

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    host.step();
    EXPECT_TRUE(d->isPaused());
    EXPECT_FALSE(app::isFrameLoopRunning());
    // Type and window id stay from the minimise event; just the kind of window event changes.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    host.step();
    EXPECT_FALSE(d->isPaused());

    e = SDL_Event{};
    e.type = SDL_QUIT;
    push(e);
    // A step that meets the quit event returns false, which is the signal for a loop to stop.
    EXPECT_FALSE(host.step());
    d->getTouchDispatcher()->removeDelegate(&recorder);
    d->getKeypadDispatcher()->removeBackListener(&recorder);
    host.shutdown();
    std::filesystem::remove_all(data);
}

TEST(WindowHost, LevelOptionOpensTheLevelAndAMouseDragSwapsPieces) {
    // --level 1 in a real window (SDL's dummy video driver here, an X server
    // under xvfb-run): the drag is pushed as SDL mouse events, so it takes
    // the same way as a designer's mouse.
    auto data = std::filesystem::temp_directory_path() / ("host_level_" + std::to_string(::getpid()));
    HostOptions o;
    o.data = data.string();
    o.assets = TILEGAME_TEST_ASSETS;
    o.level = 1;
    const char* shot = std::getenv("TILEGAME_HOST_SHOT");  // a picture of the board after the swap
    if (shot) o.screenshot = shot;
    Host host(o);
    ASSERT_TRUE(host.init());
    CProtectNum* counters = CProtectNum::sharedProtectNum();
    EXPECT_EQ(counters->GetNum(NUM_LEVEL), 1);
    // Asks the scene manager afresh at each call instead of keeping the pointer, so the wait below
    // looks at the layer that is current after each step.
    auto layer = [] { return CSceneManager::sharedSceneManager()->m_pGameLayer; };
    ASSERT_NE(layer(), nullptr);
    // The ready-go animation runs in real time in a window: up to 10 s.
    for (int f = 0; f < 600 && !(CGameLayer::m_bIsCanTouch && layer()->getPhase() == 0); ++f) ASSERT_TRUE(host.step());
    // The wait also ends when its 600 steps run out, so the flag is checked again before the drag.
    ASSERT_TRUE(CGameLayer::m_bIsCanTouch);
    const int moves = counters->GetNum(NUM_MOVES);
    ASSERT_GT(moves, 0);

    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const Uint32 id = SDL_GetWindowID(window);
    // The reverse of windowToDesign, needed because SDL events carry window pixels with y down. In
    // a 360 x 640 window the design point (180, 960) becomes (90, 160).
    auto toWindow = [&](Vec2 p) {
        return std::make_pair(int(p.x * ww / Host::kDesignWidth),
                              int((Host::kDesignHeight - p.y) * wh / Host::kDesignHeight));
    };
    // Level 1's tutorial swap: the piece of cell (2, 4) down onto (3, 4) makes a row.
    const auto from = toWindow(CGameRect::centreOf(2, 4));
    const auto to = toWindow(CGameRect::centreOf(3, 4));
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = from.first;
    e.button.y = from.second;
    push(e);
    // Press, motion and release each get a frame of their own, so the board sees the drag spread
    // over time as from a hand.
    host.step();
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = to.first;
    e.motion.y = to.second;
    push(e);
    host.step();
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = to.first;
    e.button.y = to.second;
    push(e);
    // The swap makes a match, so it costs one move.
    for (int f = 0; f < 120 && counters->GetNum(NUM_MOVES) == moves; ++f) host.step();
    // Exactly one less: the loop stops at the first change, so a swap that took two moves at once
    // would fail as well.
    EXPECT_EQ(counters->GetNum(NUM_MOVES), moves - 1);
    if (shot) {
        // Gives the board 60 more frames to move on from the swap before the picture is taken.
        for (int f = 0; f < 60; ++f) host.step();
        host.screenshot(shot);
    }
    host.shutdown();
    std::filesystem::remove_all(data);
}
