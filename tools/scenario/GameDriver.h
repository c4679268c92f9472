// What the scenario runner and the bot need from the game. LiveGame drives
// the real game in-process (headless); the runner itself knows nothing of the
// game's classes, which keeps the command language in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BoardSnapshot.h"
#include "engine/base/Types.h"

namespace scenario {

struct PlayState {
    bool level = false;       // a level layer exists
    bool playing = false;     // its ready-go has ended and its per-frame step runs
    int phase = 0;            // current turn phase
    int pending = 0;          // pending turn phase
    bool gate = false;        // the input gate
    bool effectBusy = false;  // a booster's effect (hammer, wand, extra moves) is running
    int endState = 0;         // 0 playing, 1 targets met, 2 finishing
    int bonusState = 0;
    bool rage = false;
    int toolMode = 0;
    bool resultShown = false;    // a result page (complete, win, revive, failed) is open
    bool won = false;            // the completion banner or the win page is open
    bool ultimateReady = false;  // energy full, skill not active, its button (block 22) open
};

// The tutorial running in the level (or on the level start dialog).
struct TeachState {
    int level = 0;  // 0 without a tutorial
    int step = 0;
    bool onDialog = false;     // the step is on the level start dialog
    int dialogBlock = -1;      // the dialog's block it lets through
    bool capture = false;      // the step takes every touch; the first one ends it
    bool handCleaned = false;  // the step's action is done; it is fading out or waits for its turn to end
    bool relaxed = false;      // its swap no longer matches: every legal move is let through
    int gate = 0;              // 0 nothing, 1 anywhere, 2 the cells below, 3 the rectangle below
    std::vector<std::pair<int, int>> cells;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct PageInfo {
    std::string className;  // without namespace
    int form = -1;          // UI form number
};

class GameDriver {
public:
    virtual ~GameDriver() = default;

    // Commands that must come before the game starts.
    virtual void seed(uint32_t seed) = 0;
    virtual bool launched() const = 0;
    // Starts the game once (title page up); later calls do nothing.
    virtual bool launch(std::string& reason) = 0;

    virtual void setClock(double epochSeconds) = 0;
    // Moves the engine clock by the seconds given (either way), as a device
    // whose clock is set; false when this driver has no clock.
    virtual bool moveClock(double /*seconds*/, std::string& reason) {
        reason = "this game has no clock";
        return false;
    }
    // The life-cycle events the Android side sends on pause and resume.
    // While in the background frames only pass time.
    virtual bool background(std::string& reason) {
        reason = "this game has no life cycle";
        return false;
    }
    virtual bool foreground(std::string& reason) {
        reason = "this game has no life cycle";
        return false;
    }
    // Overrides a cell of row 0 of the game-control table; applied when the next level starts.
    virtual bool setControl(int column, int value, std::string& reason) = 0;

    virtual int userDataInt(int tag) = 0;
    virtual std::string userDataText(int tag) = 0;
    virtual void setUserData(int tag, int value) = 0;
    virtual void setUserData(int tag, const std::string& value) = 0;

    virtual bool startLevel(int level, std::string& reason) = 0;
    // settings: columns 0 to 36 of a level settings row; map: 121 cell strings joined by '|'.
    virtual bool startCustomLevel(int level, int mode, const std::vector<int>& settings, const std::string& map,
                                  std::string& reason) = 0;

    virtual void stepFrame() = 0;  // one frame of 1/60 s through the director
    virtual void touchDown(eng::Vec2 point) = 0;
    virtual void touchMove(eng::Vec2 point) = 0;
    virtual void touchUp(eng::Vec2 point) = 0;
    virtual void back() = 0;

    virtual PlayState state() = 0;
    virtual bool board(BoardSnapshot& out) = 0;  // false without a level
    virtual LevelGoal goal() = 0;
    virtual eng::Vec2 cellCentre(int row, int col) = 0;
    // score, moves, combo, ice, stone, c1..c6, monster, energy
    virtual std::vector<int> counters() = 0;
    virtual int starsForScore(int score) = 0;
    virtual std::vector<PageInfo> pages() = 0;
    virtual TeachState teach() { return {}; }
    // Puts the level's tutorial back as a first start has it (pending where
    // it has one), so a bot run does not depend on the runs before it.
    virtual void restoreTutorial(int level) { (void)level; }
    virtual int pageTag() = 0;
    // Centre of a block of the top page's UI form, in design points.
    virtual bool blockCentre(int block, eng::Vec2& out, std::string& reason) = 0;
    virtual bool screenshot(const std::string& path, std::string& reason) = 0;

    // The world map, when it is shown: one line (icon, max, offset, visible
    // tile maps, map gifts); false with a reason otherwise.
    virtual bool mapLine(std::string& out, std::string& reason) = 0;
    // Where level N's button is on the screen, after scrolling it into view.
    virtual bool levelOnScreen(int level, eng::Vec2& out, std::string& reason) = 0;
    // Whether the content pack has level n (after launch). Drivers without a
    // pack of their own know every level.
    virtual bool hasLevel(int /*level*/) { return true; }

    // A bot worker is a fork of the launched game. Before the fork the game
    // writes out whatever it holds unsaved; in the worker it takes a writable
    // directory of its own, a copy of the one it had, so workers do not
    // write over each other's saves. Drivers that cannot be forked say why.
    virtual bool saveForFork(std::string& reason) {
        reason = "this game cannot be shared by forked workers";
        return false;
    }
    virtual bool moveDataDirectory(const std::string& /*dir*/, std::string& reason) {
        reason = "this game has no writable directory";
        return false;
    }

    // The platform bridge: the requests made since the last call, one line
    // each ("showAds 1"), and the simulated activity answering the rewarded
    // video being waited for now.
    virtual std::vector<std::string> takeBridgeRequests() { return {}; }
    virtual bool answerVideo(std::string& reason) {
        reason = "this game has no platform bridge";
        return false;
    }
};

}  // namespace scenario
