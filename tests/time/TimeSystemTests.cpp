// Lives, the prize wheel's cool-down and the daily reset, driven as the game
// drives them: start() and stop() around the engine clock, the tick through
// the director's scheduler, every value read back from the player data.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"
#include "player/TempStore.h"
#include "tests/support/HeadlessTest.h"
#include "time/TimeSystem.h"

namespace {

CUserDataCenter* ud() { return CUserDataCenter::sharedUserDataCenter(); }
TimeSystem* ts() { return TimeSystem::getInstance(); }
eng::Clock* clock() { return eng::Clock::getInstance(); }

class TimeSystemTest : public testsupport::HeadlessTest {
protected:
    TimeSystemTest() : HeadlessTest({/*assets=*/false, /*silentAudio=*/false, /*runScene=*/false}) {}
    void tearDownTest() override {
        ts()->stop();
        HeadlessTest::tearDownTest();
        clock()->useSystemClock();
    }

    // The clock at a local date and time (mid-June: no daylight-saving step).
    static void at(int y, int mo, int d, int h, int mi, int s) {
        double t = 0;
        ASSERT_TRUE(eng::Clock::fromLocalTime(y, mo, d, h, mi, s, t));
        clock()->setFixed(t);
        clock()->setFollowsFrames(true);
    }
    // Seconds of running game: one tick each.
    static void run(int seconds) {
        for (int i = 0; i < seconds; ++i) eng::Director::getInstance()->stepFrame(1.0f);
    }
    // Leaving the game: stop, the clock moves on, start.
    static void away(double seconds) {
        ts()->stop();
        clock()->advance(seconds);
        ts()->start();
    }
    // A first session at the given time that ends (stop) with `lives` lives
    // and `counted` seconds toward the next one, as a player gets there:
    // lives spent while full, then the game left running.
    static void session(int lives, int counted) {
        ts()->start();
        ud()->saveData(UD_LIFE, lives);
        run(counted);
        ts()->stop();
    }
    static int get(int tag) { return ud()->getIntData(tag); }
    // As after installation: no date saved, no seconds counted.
    static void forgetTheClock() {
        for (int tag : {UD_LIFE_SECONDS, UD_COLD_SECONDS, UD_COLD_ACTIVE}) ud()->saveData(tag, 0);
        for (int tag = UD_LAST_YEAR; tag <= UD_LAST_SECOND; ++tag) ud()->saveData(tag, 0);
    }
    static std::string savedDate() {
        std::string s;
        for (int tag = UD_LAST_YEAR; tag <= UD_LAST_SECOND; ++tag) s += std::to_string(get(tag)) + " ";
        return s;
    }
    static std::string nowDate() {
        const TimeSystem::Date d = ts()->getCurrentDate();
        return std::to_string(d.year) + " " + std::to_string(d.month) + " " + std::to_string(d.day) + " " +
               std::to_string(d.hour) + " " + std::to_string(d.minute) + " " + std::to_string(d.second) + " ";
    }

    TempStore store;
};

TEST_F(TimeSystemTest, TickGivesOneLifeEvery600SecondsUpToFive) {
    at(2026, 6, 10, 12, 0, 0);
    ts()->start();
    ud()->saveData(UD_LIFE, 3);
    run(599);
    EXPECT_EQ(get(UD_LIFE), 3);
    EXPECT_EQ(ts()->secondsToNextLife(), 1);
    run(1);
    EXPECT_EQ(get(UD_LIFE), 4);
    EXPECT_EQ(ts()->secondsToNextLife(), 600);
    run(600);
    EXPECT_EQ(get(UD_LIFE), 5);
    run(700);  // full: nothing more, nothing counted
    EXPECT_EQ(get(UD_LIFE), 5);
    EXPECT_EQ(ts()->secondsToNextLife(), 0);

    // Stopped, nothing ticks; the next start counts the time instead.
    ud()->saveData(UD_LIFE, 2);
    ts()->stop();
    EXPECT_FALSE(ts()->isRunning());
    run(5);
    EXPECT_EQ(get(UD_LIFE_SECONDS), 0);
    ts()->start();
    EXPECT_EQ(ts()->secondsToNextLife(), 595);
}

TEST_F(TimeSystemTest, LivesTimerShowsTenMinutesAfterASpendCountsDownAndFullWhenFull) {
    at(2026, 6, 10, 12, 0, 0);
    ts()->start();
    EXPECT_EQ(ts()->livesTimerText(), "Full");
    int m = -1, s = -1;
    ts()->getCurDisplayTime(m, s);
    EXPECT_EQ(m * 100 + s, 0);
    EXPECT_EQ(ts()->getIsInColdTime(), 0);

    run(30);                     // full: the counter stays at 0
    ud()->saveData(UD_LIFE, 4);  // a level start spends a life
    EXPECT_EQ(ts()->livesTimerText(), "10:00");
    EXPECT_EQ(ts()->getIsInColdTime(), 1);
    run(1);
    EXPECT_EQ(ts()->livesTimerText(), "09:59");
    run(598);
    EXPECT_EQ(ts()->livesTimerText(), "00:01");
    ts()->getCurDisplayTime(m, s);
    EXPECT_EQ(m * 100 + s, 1);
    run(1);
    EXPECT_EQ(get(UD_LIFE), 5);
    EXPECT_EQ(ts()->livesTimerText(), "Full");
}

// The catch-up on return, on the same day, from a session that ended with
// `lives` lives and `counted` seconds toward the next.
struct SameDayCase {
    const char* name;
    int lives, counted, awaySeconds;
    int wantLives, wantCounted;
};

TEST_F(TimeSystemTest, SameDayCatchUp) {
    const SameDayCase cases[] = {
        {"25 minutes from 3 lives: two lives, then full", 3, 0, 25 * 60, 5, 0},
        {"100 s with 550 counted: one life, 50 counted", 3, 550, 100, 4, 50},
        {"599 s from 0: no life yet", 1, 0, 599, 1, 599},
        {"exactly 600 s: one life, 0 counted", 1, 0, 600, 2, 0},
        {"a whole afternoon from 0 lives: full", 0, 10, 5 * 3600, 5, 0},
        {"lives above five and a short stay: kept, countdown runs", 6, 0, 300, 6, 300},
        {"lives above five and a life's worth: five", 7, 100, 500, 5, 0},
        {"full lives: nothing counted", 5, 0, 1000, 5, 0},
    };
    for (const SameDayCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetTheClock();
        at(2026, 6, 10, 8, 0, 0);
        session(c.lives, c.counted);
        EXPECT_EQ(get(UD_LIFE_SECONDS), c.lives == 5 ? 0 : c.counted);
        // Keeps the day's state: tasks and spins as they were.
        ud()->saveData(UD_TURNTABLE_LEFT, 3);
        ud()->saveData(UD_TASK_1, 4);
        ud()->saveData(UD_LOGIN_REWARD_READY, 0);
        store.reopen();  // the counters come back from the store, as after a restart
        clock()->advance(c.awaySeconds);
        ts()->start();
        EXPECT_EQ(get(UD_LIFE), c.wantLives);
        EXPECT_EQ(ts()->secondsToNextLife(), c.wantLives == 5 ? 0 : 600 - c.wantCounted);
        EXPECT_EQ(get(UD_LIFE_SECONDS), c.wantCounted);  // saved at once by start()
        EXPECT_EQ(savedDate(), nowDate());
        EXPECT_EQ(get(UD_TURNTABLE_LEFT), 3);
        EXPECT_EQ(get(UD_TASK_1), 4);
        EXPECT_EQ(get(UD_LOGIN_REWARD_READY), 0);
        ts()->stop();
    }
}

TEST_F(TimeSystemTest, CoolDownRunsByTheTickAndIsCaughtUp) {
    at(2026, 6, 10, 12, 0, 0);
    ts()->start();
    EXPECT_EQ(ts()->wheelTimerText(), "");
    ts()->startColdTime();
    EXPECT_EQ(ts()->getIsColdTime(), 1);
    EXPECT_EQ(ts()->wheelTimerText(), "Next:01:00");
    run(15);
    EXPECT_EQ(ts()->coldSecondsLeft(), 45);
    EXPECT_EQ(ts()->wheelTimerText(), "Next:00:45");
    int m = 9, s = 9;
    ts()->getCurDisplayTime1(m, s);
    EXPECT_EQ(m * 100 + s, 45);
    run(45);
    EXPECT_EQ(ts()->getIsColdTime(), 0);
    EXPECT_EQ(get(UD_COLD_ACTIVE), 0);
    EXPECT_EQ(ts()->wheelTimerText(), "");
    m = s = 9;
    ts()->getCurDisplayTime1(m, s);  // none runs: outputs untouched
    EXPECT_EQ(m * 100 + s, 909);

    // Started 50 s before leaving, back 20 s later: over.
    ts()->startColdTime();
    run(50);
    away(20);
    EXPECT_EQ(ts()->getIsColdTime(), 0);
    EXPECT_EQ(ts()->coldSecondsLeft(), 0);
    EXPECT_EQ(get(UD_COLD_ACTIVE), 0);

    // Started 10 s before leaving, back 20 s later (after a restart): 30 s left.
    ts()->startColdTime();
    run(10);
    ts()->stop();
    store.reopen();
    clock()->advance(20);
    ts()->start();
    EXPECT_EQ(ts()->getIsColdTime(), 1);
    EXPECT_EQ(ts()->coldSecondsLeft(), 30);
}

TEST_F(TimeSystemTest, FirstStartEverIsANewMonth) {
    at(2026, 6, 10, 12, 0, 0);
    ud()->saveData(UD_LIFE, 2);
    ud()->saveData(UD_LOGIN_REWARD_READY, 0);  // the first-run default sets it, not the time system
    ud()->saveData(UD_TURNTABLE_LEFT, 0);
    for (int k = 0; k <= 8; ++k) ud()->saveData(UD_TASK_PROGRESS_BASE + k, 7);
    ts()->start();
    EXPECT_EQ(ts()->getIsNewday(), 1);
    EXPECT_EQ(get(UD_LIFE), 5);
    EXPECT_EQ(get(UD_TURNTABLE_LEFT), 10);
    EXPECT_EQ(get(UD_LOGIN_REWARD_READY), 0);
    const int k1 = get(UD_TASK_1), k2 = get(UD_TASK_2), k3 = get(UD_TASK_3);
    EXPECT_TRUE(k1 >= 0 && k1 <= 5 && k2 >= 0 && k2 <= 5 && k2 != k1 && k3 >= 6 && k3 <= 8);
    for (int k = 0; k <= 8; ++k) {
        const bool chosen = k == k1 || k == k2 || k == k3;
        EXPECT_EQ(get(UD_TASK_PROGRESS_BASE + k), chosen ? 0 : 7) << "kind " << k;
    }
    EXPECT_EQ(savedDate(), nowDate());
    EXPECT_EQ(get(UD_LIFE_SECONDS), 0);
}

// Returning on a later date: what the daily reset does, and the catch-up.
struct NewDateCase {
    const char* name;
    int fromMonth, fromDay, fromHour, fromMinute;
    int toYear, toMonth, toDay, toHour, toMinute;
    int wantLives;
    int wantLoginReady;
    int wantCounted;
};

TEST_F(TimeSystemTest, NewDayAndNewMonth) {
    const NewDateCase cases[] = {
        // 2 lives at 23:50, back at 00:10 the next day: 1200 s, two lives.
        {"next day, twenty minutes later", 6, 10, 23, 50, 2026, 6, 11, 0, 10, 4, 1, 0},
        {"next day, five minutes later", 6, 10, 23, 58, 2026, 6, 11, 0, 3, 2, 1, 300},
        {"a week later", 6, 3, 9, 0, 2026, 6, 10, 9, 0, 5, 1, 0},
        {"first day of the next month: refilled, no login flag", 6, 30, 23, 50, 2026, 7, 1, 0, 1, 5, 0, 0},
        {"new year", 12, 31, 23, 0, 2027, 1, 1, 0, 0, 5, 0, 0},
    };
    for (const NewDateCase& c : cases) {
        SCOPED_TRACE(c.name);
        forgetTheClock();
        at(2026, c.fromMonth, c.fromDay, c.fromHour, c.fromMinute, 0);
        session(2, 0);
        ud()->saveData(UD_TURNTABLE_LEFT, 0);
        ud()->saveData(UD_LOGIN_REWARD_READY, 0);
        ud()->saveData(UD_TASK_3, -1);
        at(c.toYear, c.toMonth, c.toDay, c.toHour, c.toMinute, 0);
        ts()->start();
        EXPECT_EQ(get(UD_LIFE), c.wantLives);
        EXPECT_EQ(get(UD_LIFE_SECONDS), c.wantCounted);
        EXPECT_EQ(get(UD_LOGIN_REWARD_READY), c.wantLoginReady);
        EXPECT_EQ(get(UD_TURNTABLE_LEFT), 10);
        EXPECT_GE(get(UD_TASK_3), 6);
        EXPECT_EQ(ts()->getIsNewday(), 1);
        EXPECT_EQ(savedDate(), nowDate());
        ts()->stop();
    }
}

TEST_F(TimeSystemTest, DailyDrawsCoverEveryKindAndNeverRepeatTheFirst) {
    std::set<int> first, second, third;
    at(2026, 6, 1, 12, 0, 0);
    ts()->start();
    for (int i = 0; i < 60; ++i) {
        away(86400);  // a day later each time, through month ends
        const int k1 = get(UD_TASK_1), k2 = get(UD_TASK_2), k3 = get(UD_TASK_3);
        ASSERT_NE(k1, k2);
        first.insert(k1);
        second.insert(k2);
        third.insert(k3);
    }
    EXPECT_EQ(first, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(second, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(third, (std::set<int>{6, 7, 8}));
}

TEST_F(TimeSystemTest, ClockMovedBackwardsAddsNothingAndCountsFromTheNewDate) {
    at(2026, 6, 10, 12, 0, 0);
    session(2, 100);
    // Back an hour, the same day: nothing added, the date saved anew.
    at(2026, 6, 10, 11, 0, 0);
    ts()->start();
    EXPECT_EQ(get(UD_LIFE), 2);
    EXPECT_EQ(get(UD_LIFE_SECONDS), 100);
    EXPECT_EQ(savedDate(), nowDate());
    // Later catch-ups count from 11:00, not from 12:00.
    away(600);
    EXPECT_EQ(get(UD_LIFE), 3);
    EXPECT_EQ(get(UD_LIFE_SECONDS), 100);

    // Back to an earlier day of the month, and into an earlier month: no
    // reset, no catch-up.
    ud()->saveData(UD_TURNTABLE_LEFT, 4);
    ts()->stop();
    at(2026, 6, 2, 18, 0, 0);
    ts()->start();
    ts()->stop();
    at(2026, 5, 20, 18, 0, 0);
    ts()->start();
    EXPECT_EQ(get(UD_LIFE), 3);
    EXPECT_EQ(get(UD_TURNTABLE_LEFT), 4);
    EXPECT_EQ(savedDate(), nowDate());
}

TEST_F(TimeSystemTest, StopWhileStoppedSavesNothing) {
    at(2026, 6, 10, 12, 0, 0);
    session(3, 0);  // the background hook stops and saves
    const std::string saved = savedDate();
    clock()->advance(1800);
    ts()->stop();  // the application object goes away later: nothing new saved
    EXPECT_EQ(savedDate(), saved);
    store.reopen();
    ts()->start();
    EXPECT_EQ(get(UD_LIFE), 5);
}

// A damaged save date: no catch-up, nothing reset, no crash, the date saved anew.
TEST_F(TimeSystemTest, DamagedOrFutureSavedDateIsSavedAnew) {
    struct Damage {
        const char* name;
        int tag;
        const char* text;
    };
    const Damage cases[] = {
        {"a year in the future", UD_LAST_YEAR, "127"},
        {"far in the future", UD_LAST_YEAR, "2147483647"},
        {"month 57", UD_LAST_MONTH, "57"},
        {"a negative day", UD_LAST_DAY, "-3"},
        {"hour 99", UD_LAST_HOUR, "99"},
        {"text in the minute", UD_LAST_MINUTE, "soon"},
        {"a negative year", UD_LAST_YEAR, "-5"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        at(2026, 6, 10, 12, 0, 0);
        session(2, 120);
        ud()->saveData(UD_TURNTABLE_LEFT, 4);
        ud()->saveData(c.tag, c.text);  // written as text, over the number
        store.reopen();
        clock()->advance(3600);
        ts()->start();
        EXPECT_EQ(get(UD_LIFE), 2);
        EXPECT_EQ(get(UD_TURNTABLE_LEFT), 4);
        EXPECT_EQ(savedDate(), nowDate());
        EXPECT_EQ(ts()->livesTimerText(), "08:00");
        // From the new date on, time counts again.
        away(480);
        EXPECT_EQ(get(UD_LIFE), 3);
        ts()->stop();
    }
}

TEST_F(TimeSystemTest, DamagedLivesAndGemsReadAsNothingNeverNegative) {
    at(2026, 6, 10, 12, 0, 0);
    ts()->start();
    ud()->saveData(UD_LIFE, "-4");
    ud()->saveData(UD_DIAMOND, "-20");
    ud()->saveData(UD_TOOL_BASE, "-2");  // other tags keep what they hold
    store.reopen();
    EXPECT_EQ(get(UD_LIFE), 0);
    EXPECT_EQ(get(UD_DIAMOND), 0);
    EXPECT_EQ(get(UD_TOOL_BASE), -2);
    EXPECT_EQ(ts()->livesTimerText(), "10:00");
    ts()->addDiamond(5);
    EXPECT_EQ(get(UD_DIAMOND), 5);
    store.reopen();
    EXPECT_EQ(get(UD_DIAMOND), 5);  // stored at once

    ud()->saveData(UD_LIFE, "lots");
    store.reopen();
    EXPECT_EQ(get(UD_LIFE), 0);
    run(600);
    EXPECT_EQ(get(UD_LIFE), 1);

    // A saved counter out of range starts afresh.
    ts()->stop();
    ud()->saveData(UD_LIFE_SECONDS, 100000);
    ud()->saveData(UD_COLD_SECONDS, -7);
    store.reopen();
    ts()->start();
    EXPECT_EQ(ts()->secondsToNextLife(), 600);
    EXPECT_EQ(ts()->coldSecondsLeft(), 0);
}

TEST_F(TimeSystemTest, AddLifeCapsAtFive) {
    at(2026, 6, 10, 12, 0, 0);
    ts()->start();
    const int cases[][3] = {{0, 1, 1}, {3, 1, 4}, {4, 1, 5},  {4, 3, 5},
                            {6, 1, 5}, {2, 0, 2}, {2, -3, 2}, {0, 2147483647, 5}};
    for (const auto& c : cases) {
        ud()->saveData(UD_LIFE, c[0]);
        ts()->addLife(c[1]);
        EXPECT_EQ(get(UD_LIFE), c[2]) << c[0] << " + " << c[1];
    }
}

}  // namespace
