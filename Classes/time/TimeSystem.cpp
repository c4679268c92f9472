/*
 * Regrows lives, runs a cool-down and renews the daily tasks by the local clock, for time spent in
 * the game and time away from it. start() loads the saved counters and date, decides by comparing
 * calendar months and days whether to reset or to credit the time away, and saves the new date.
 * From then on a one-second tick advances the same static counters, which the display functions
 * read. stop() ends the tick and saves counters and date together, so the next start() measures
 * from the moment those counters belong to.
 */
#include "time/TimeSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/UserDefault.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"

namespace {

constexpr const char* kTickKey = "TimeSystem.updateTime";

CUserDataCenter* store() { return CUserDataCenter::sharedUserDataCenter(); }

// All six fields at 0 is how a store without any saved date reads. Day 0 is no real date, so
// inRange() refuses it and start() has to test for this case first.
bool allZero(const TimeSystem::Date& d) {
    return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == 0 && d.minute == 0 && d.second == 0;
}

// Fields a real date can hold; anything else in the tags is damage.
bool inRange(const TimeSystem::Date& d) {
    return d.year >= 0 && d.year <= 2000 && d.month >= 0 && d.month <= 11 && d.day >= 1 && d.day <= 31 && d.hour >= 0 &&
           d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0 && d.second <= 60;
}

long long secondOfDay(const TimeSystem::Date& d) { return d.hour * 3600LL + d.minute * 60LL + d.second; }

// Damage gives 0 rather than the nearest bound, so a bad counter never starts out almost complete.
int countOrZero(int v, int max) { return v >= 0 && v <= max ? v : 0; }

int clampInt(long long v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : static_cast<int>(v); }

void splitMinutes(int totalSeconds, int& minutes, int& seconds) {
    if (totalSeconds < 0) totalSeconds = 0;
    minutes = totalSeconds / 60;
    seconds = totalSeconds % 60;
}

}  // namespace

// The first and third count upward in seconds, toward the next life and toward the end of the
// cool-down; the time left is derived from them.
int TimeSystem::s_curOneLifeTime = 0;
int TimeSystem::s_isColdTime = 0;
int TimeSystem::s_curColdTime = 0;
int TimeSystem::s_isNewday = 0;

TimeSystem* TimeSystem::getInstance() {
    static TimeSystem* instance = new TimeSystem();
    return instance;
}

int TimeSystem::lives() { return store()->getIntData(UD_LIFE); }

// A second call while running does nothing, so the time away is not credited twice. After stop()
// it runs in full again and catches up the pause.
void TimeSystem::start() {
    if (m_running) return;
    m_running = true;
    // What the time away earned and the date it was counted to reach the
    // disk in one write: a crash between them would count the time twice.
    eng::UserDefault::FlushGroup oneWrite;
    eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { updateTime(dt); }, this, kTickKey, 1.0f,
                                                           eng::Scheduler::kRepeatForever, 0.f, false);

    const Date last = getLastLoginDate();
    const Date now = getCurrentDate();

    // Counters as saved; a damaged value starts its count afresh.
    s_curOneLifeTime = countOrZero(store()->getIntData(UD_LIFE_SECONDS), kOneLifeSeconds - 1);
    s_curColdTime = countOrZero(store()->getIntData(UD_COLD_SECONDS), kColdSeconds);
    s_isColdTime = store()->getIntData(UD_COLD_ACTIVE) != 0 ? 1 : 0;

    bool numbers = true;
    // Relies on the six date tags being consecutive, 41 to 46. The check is needed because
    // getIntData() reads a damaged text as 0, which could make a broken date look like a first run
    // and earn its full refill.
    for (int tag = UD_LAST_YEAR; tag <= UD_LAST_SECOND; ++tag) numbers = numbers && store()->holdsNumber(tag);
    const bool neverSaved = numbers && allZero(last);
    if (!neverSaved && (!numbers || !inRange(last))) {
        eng::logLevel(eng::LogLevel::Warn,
                      "TimeSystem: the saved date %d-%d-%d %d:%d:%d is damaged; nothing is caught up, it is saved anew",
                      last.year, last.month, last.day, last.hour, last.minute, last.second);
    } else {
        // Months are numbered in one sequence so that a year change compares correctly: December
        // 2023 is 123 * 12 + 11 = 1487, January 2024 is 1488. A first run gets -1, below any real
        // month, and so takes the new-month branch.
        const long long lastMonth = neverSaved ? -1 : last.year * 12LL + last.month;
        const long long nowMonth = now.year * 12LL + now.month;
        if (nowMonth > lastMonth) {
            // A new month: everything is fresh, so nothing is owed.
            s_isNewday = 1;
            s_curOneLifeTime = 0;
            s_curColdTime = 0;
            s_isColdTime = 0;
            store()->saveData(UD_LIFE, kFullLives);
            chooseDailyTasks();
            store()->saveData(UD_TURNTABLE_LEFT, 10);
        } else if (nowMonth == lastMonth && now.day > last.day) {
            s_isNewday = 1;
            eng::Random::getInstance()->seed(
                static_cast<uint32_t>(static_cast<uint64_t>(std::floor(eng::Clock::getInstance()->now()))));
            chooseDailyTasks();
            store()->saveData(UD_LOGIN_REWARD_READY, 1);
            store()->saveData(UD_TURNTABLE_LEFT, 10);
            // The difference of the times of day may be negative; the whole days make up for it.
            // From 23:00 to 01:00 the next day is 86400 + 3600 - 82800 = 7200 seconds.
            catchUp((now.day - last.day) * 86400LL + secondOfDay(now) - secondOfDay(last));
        } else if (nowMonth == lastMonth && now.day == last.day) {
            const long long elapsed = secondOfDay(now) - secondOfDay(last);
            if (elapsed > 0) catchUp(elapsed);
        } else {
            eng::logLevel(eng::LogLevel::Info,
                          "TimeSystem: the clock is before the saved date; nothing is caught up, it is saved anew");
        }
    }
    // Reached from every branch, so a damaged or future date is replaced and the next start has a
    // usable one.
    saveCurrentDate();
}

// Applies the seconds away to the cool-down and to the lives, continuing from the partial counts
// already loaded.
void TimeSystem::catchUp(long long elapsed) {
    if (elapsed < 0) elapsed = 0;
    if (s_isColdTime) {
        const long long cold = s_curColdTime + elapsed;
        if (cold >= kColdSeconds) {
            s_curColdTime = 0;
            s_isColdTime = 0;
        } else {
            s_curColdTime = static_cast<int>(cold);
        }
    }
    const long long counted = elapsed + s_curOneLifeTime;
    // More than a few lives' worth all read the same: lives end at five.
    addLife(clampInt(counted / kOneLifeSeconds, 0, 1000));
    // Must follow addLife(), since it looks at the lives after the credit. The remainder carries
    // over toward the next life, but is dropped once lives are full.
    s_curOneLifeTime = lives() != kFullLives ? static_cast<int>(counted % kOneLifeSeconds) : 0;
}

void TimeSystem::chooseDailyTasks() {
    const int k1 = CTools::RandNum(0, 6);
    store()->saveData(UD_TASK_1, k1);
    store()->saveData(UD_TASK_PROGRESS_BASE + k1, 0);
    // The offset is 1 to 5, so modulo 6 the second task never equals the first: 4 with offset 3
    // gives 7 % 6 = 1.
    const int k2 = (k1 + CTools::RandNum(1, 6)) % 6;
    store()->saveData(UD_TASK_2, k2);
    store()->saveData(UD_TASK_PROGRESS_BASE + k2, 0);
    // The span is 3 - 6 = -3, and in C++ a remainder takes the sign of the dividend, so a
    // non-negative random number still gives 0 to 2 to add to 6.
    const int k3 = CTools::RandNum(6, 3);  // 6, 7 or 8
    store()->saveData(UD_TASK_3, k3);
    store()->saveData(UD_TASK_PROGRESS_BASE + k3, 0);
}

void TimeSystem::stop() {
    if (!m_running) return;
    m_running = false;
    eng::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    saveCurrentDate();
}

// Counts one second per call and ignores the measured frame time, so it depends on the 1.0 s
// interval set in start().
void TimeSystem::updateTime(float) {
    if (s_isColdTime) {
        ++s_curColdTime;
        if (s_curColdTime >= kColdSeconds) {
            s_isColdTime = 0;
            store()->saveData(UD_COLD_ACTIVE, 0);
        }
    }
    if (lives() == kFullLives) {
        s_curOneLifeTime = 0;
    } else {
        ++s_curOneLifeTime;
        if (s_curOneLifeTime >= kOneLifeSeconds) {
            s_curOneLifeTime = 0;
            addLife(1);
        }
    }
}

void TimeSystem::addLife(int n) {
    if (n <= 0) return;
    // Added in 64 bits so a large sum cannot overflow before it is capped. Amounts of 0 or less
    // were refused above, so this never takes lives away.
    const long long after = static_cast<long long>(lives()) + n;
    store()->saveData(UD_LIFE, after < kFullLives ? static_cast<int>(after) : kFullLives);
}

void TimeSystem::addDiamond(int n) { store()->changeData(UD_DIAMOND, n, true); }

TimeSystem::Date TimeSystem::getLastLoginDate() {
    Date d;
    d.year = store()->getIntData(UD_LAST_YEAR);
    d.month = store()->getIntData(UD_LAST_MONTH);
    d.day = store()->getIntData(UD_LAST_DAY);
    d.hour = store()->getIntData(UD_LAST_HOUR);
    d.minute = store()->getIntData(UD_LAST_MINUTE);
    d.second = store()->getIntData(UD_LAST_SECOND);
    return d;
}

TimeSystem::Date TimeSystem::getCurrentDate() {
    const eng::LocalTime t = eng::Clock::getInstance()->localTime();
    Date d;
    // Uses the C calendar convention, year from 1900 and month from 0, which inRange() expects:
    // March 2024 becomes 124 and 2.
    d.year = t.year - 1900;
    d.month = t.month - 1;
    d.day = t.day;
    d.hour = t.hour;
    d.minute = t.minute;
    d.second = t.second;
    return d;
}

void TimeSystem::saveCurrentDate() {
    const Date now = getCurrentDate();
    // One write for the whole date: a crash never leaves a year of one
    // date with the month of another.
    eng::UserDefault::FlushGroup oneWrite;
    store()->saveData(UD_LAST_YEAR, now.year);
    store()->saveData(UD_LAST_MONTH, now.month);
    store()->saveData(UD_LAST_DAY, now.day);
    store()->saveData(UD_LAST_HOUR, now.hour);
    store()->saveData(UD_LAST_MINUTE, now.minute);
    store()->saveData(UD_LAST_SECOND, now.second);
    // The counters go out with the date because catchUp() adds the time since that date to them.
    store()->saveData(UD_COLD_ACTIVE, s_isColdTime);
    store()->saveData(UD_COLD_SECONDS, s_curColdTime);
    store()->saveData(UD_LIFE_SECONDS, s_curOneLifeTime);
}

int TimeSystem::secondsToNextLife() { return lives() == kFullLives ? 0 : kOneLifeSeconds - s_curOneLifeTime; }

int TimeSystem::coldSecondsLeft() const { return s_isColdTime ? kColdSeconds - s_curColdTime : 0; }

void TimeSystem::getCurDisplayTime(int& minutes, int& seconds) { splitMinutes(secondsToNextLife(), minutes, seconds); }

// Leaves both outputs untouched when no cool-down runs, so the caller must set them beforehand.
void TimeSystem::getCurDisplayTime1(int& minutes, int& seconds) {
    if (s_isColdTime) splitMinutes(coldSecondsLeft(), minutes, seconds);
}

// Concerns the lives, not the cool-down: 1 while lives are not full.
int TimeSystem::getIsInColdTime() { return lives() != kFullLives ? 1 : 0; }

void TimeSystem::startColdTime() {
    s_isColdTime = 1;
    s_curColdTime = 0;
}

std::string TimeSystem::livesTimerText() {
    if (!getIsInColdTime()) return "Full";
    int m = 0, s = 0;
    getCurDisplayTime(m, s);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

std::string TimeSystem::wheelTimerText() const {
    if (!s_isColdTime) return "";
    const int left = coldSecondsLeft();
    char buf[24];
    std::snprintf(buf, sizeof buf, "Next:%02d:%02d", left / 60, left % 60);
    return buf;
}
