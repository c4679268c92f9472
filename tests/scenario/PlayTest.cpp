// The waiting rules of settle, swap and ready, on a scripted stand-in for
// the game whose state is a function of the frame number, so each rule's
// frame count can be checked exactly.
#include <gtest/gtest.h>

#include <functional>

#include "scenario/Play.h"

using namespace scenario;

namespace {

// Drives settleBoard(), swapCells() and waitReady() against a driver with no game behind it.
// stepFrame() only raises `frame`, and state() answers with at(frame), so a test writes its
// timeline as a lambda and then reads how many frames were spent. `at` must be set before the
// first state() call, since calling an empty std::function throws. busy() and idle() build the
// states the timelines use; the other overrides mostly give fixed answers.
class ScriptedGame : public GameDriver {
public:
    std::function<PlayState(int frame)> at;
    int frame = 0;
    // Counts presses only; moves and lifts leave it alone, so a whole drag adds one.
    int touches = 0;

    void seed(uint32_t) override {}
    bool launched() const override { return true; }
    bool launch(std::string&) override { return true; }
    void setClock(double) override {}
    bool setControl(int, int, std::string&) override { return true; }
    int userDataInt(int) override { return 0; }
    std::string userDataText(int) override { return {}; }
    void setUserData(int, int) override {}
    void setUserData(int, const std::string&) override {}
    bool startLevel(int, std::string&) override { return true; }
    bool startCustomLevel(int, int, const std::vector<int>&, const std::string&, std::string&) override { return true; }
    void stepFrame() override { ++frame; }
    void touchDown(eng::Vec2) override { ++touches; }
    void touchMove(eng::Vec2) override {}
    void touchUp(eng::Vec2) override {}
    void back() override {}
    PlayState state() override { return at(frame); }
    bool board(BoardSnapshot&) override { return true; }
    LevelGoal goal() override { return {}; }
    eng::Vec2 cellCentre(int, int) override { return {}; }
    std::vector<int> counters() override { return std::vector<int>(13, 0); }
    int starsForScore(int) override { return 0; }
    std::vector<PageInfo> pages() override { return {}; }
    int pageTag() override { return 0; }
    bool blockCentre(int, eng::Vec2&, std::string&) override { return false; }
    bool screenshot(const std::string&, std::string&) override { return false; }
    bool mapLine(std::string&, std::string& why) override { return (why = "no map"), false; }
    bool levelOnScreen(int, eng::Vec2&, std::string& why) override { return (why = "no map"), false; }
};

// `pending` differs from `phase` for the phases used here (1, 3 and 5), and `gate` is left at its
// default, unlike in idle().
PlayState busy(int phase) {
    PlayState s;
    s.level = s.playing = true;
    s.phase = phase;
    s.pending = phase == 3 ? 5 : 3;
    return s;
}

PlayState idle() {
    PlayState s;
    s.level = s.playing = s.gate = true;
    return s;
}

}  // namespace

TEST(Settle, ALongEndingThatKeepsMovingIsWaitedOut) {
    ScriptedGame g;
    // Three minutes of an ending whose phases change every 30 s, then the result page.
    g.at = [](int f) {
        if (f >= 3 * 60 * 60) {
            PlayState s = busy(5);
            // The phase is still a busy one here, so it is the result page that ends the wait.
            s.resultShown = true;
            return s;
        }
        // Frames 0 to 1799 give busy(5), 1800 to 3599 busy(3), and so on. Each stretch stays under
        // the 3600 frames allowed without a change, although the whole ending lasts three times
        // that.
        return busy((f / (30 * 60)) % 2 ? 3 : 5);
    };
    std::string why;
    EXPECT_TRUE(settleBoard(g, why)) << why;
    EXPECT_EQ(g.frame, 3 * 60 * 60);
}

TEST(Settle, AStuckBoardFailsAfterAMinuteWithoutAPhaseChange) {
    ScriptedGame g;
    g.at = [](int f) { return busy(f < 100 ? 3 : 5); };  // one change at frame 100, then nothing
    std::string why;
    EXPECT_FALSE(settleBoard(g, why));
    // The change at frame 100 restarts the count, and the wait fails on the first frame past the
    // 3600 allowed: 3701.
    EXPECT_EQ(g.frame, 100 + 60 * 60 + 1);
    EXPECT_NE(why.find("60 s"), std::string::npos) << why;
}

TEST(Settle, StopsOnTheFirstIdleFrame) {
    ScriptedGame g;
    g.at = [](int f) { return f < 42 ? busy(3) : idle(); };
    std::string why;
    EXPECT_TRUE(settleBoard(g, why)) << why;
    EXPECT_EQ(g.frame, 42);
}

TEST(Swap, RunsUpToTheFrameThatHandledItOrGivesUpAfter120) {
    ScriptedGame g;
    g.at = [](int f) { return f >= 7 ? busy(1) : idle(); };  // PHASE_SWAPPED current from frame 7
    std::string why;
    EXPECT_TRUE(swapCells(g, 3, 4, 2, 4, why)) << why;
    EXPECT_EQ(g.frame, 7);
    EXPECT_EQ(g.touches, 1);

    ScriptedGame refused;
    // This timeline stays idle, as if the swap had not been taken; the driver itself ignores the
    // cell coordinates.
    refused.at = [](int) { return idle(); };
    EXPECT_FALSE(swapCells(refused, 3, 4, 3, 6, why));
    EXPECT_EQ(refused.frame, 120);
}

TEST(Ready, WaitsForTheGateAndFailsWithoutALevel) {
    ScriptedGame g;
    g.at = [](int f) {
        PlayState s = idle();
        s.playing = f >= 300;  // the ready-go ends after 5 s
        // Opens one frame after `playing` turns true, so a wait that looked at `playing` alone
        // would stop at 300 instead of 301.
        s.gate = f >= 301;
        return s;
    };
    std::string why;
    EXPECT_TRUE(waitReady(g, why)) << why;
    EXPECT_EQ(g.frame, 301);

    ScriptedGame none;
    none.at = [](int) { return PlayState{}; };
    EXPECT_FALSE(waitReady(none, why));
    EXPECT_EQ(why, "no level is being played");
}
