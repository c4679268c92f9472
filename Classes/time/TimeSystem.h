// The once-per-second clock of the game: lives come back one every 600 s up
// to five, the prize wheel's 60 s cool-down runs, and a new calendar day or
// month resets the daily state (tasks, wheel spins, login reward).
//
// It ticks only between start() and stop(). stop() saves the local date and
// time with the counters; the next start() (return to the foreground, or the
// next launch) catches up with the time that passed since, from that saved
// date. Dates come from the engine clock, every value from and to the player
// data (CUserDataCenter), every draw from the engine's random source.
//
// What start() does with the saved date:
// - never saved (all tags 0), or an earlier month: a new month. Lives are
//   refilled, the cool-down is cleared, the day's tasks drawn, 10 spins; no
//   catch-up (nothing is owed beyond a full refill).
// - an earlier day of the same month: a new day. Tasks drawn, login reward
//   ready, 10 spins, then the catch-up of the seconds that passed.
// - earlier the same day: the catch-up.
// - later than now (the clock was moved backwards, or a damaged save), or
//   fields out of range: nothing is caught up or reset; the date is saved
//   anew so later catch-ups count from now.
// Lives above five (a first-clear bonus) are not full: the countdown runs,
// and the next life the tick or a catch-up adds sets them to five.
#pragma once

#include <string>

class TimeSystem {
public:
    static constexpr int kFullLives = 5;
    static constexpr int kOneLifeSeconds = 600;
    static constexpr int kColdSeconds = 60;

    // A local date and time as saved: year counted from 1900, month 0-11,
    // day of month 1-31. A never-saved date is all 0.
    struct Date {
        int second = 0;
        int minute = 0;
        int hour = 0;
        int day = 0;
        int month = 0;
        int year = 0;
    };

    static TimeSystem* getInstance();

    // Schedules the tick (every 1 s) and catches up; does nothing while running.
    void start();
    // Unschedules the tick and saves the clock state; does nothing while
    // stopped, so a second stop cannot save a later date over time not yet
    // caught up.
    void stop();
    bool isRunning() const { return m_running; }
    void updateTime(float dt);

    // Lives + n, capped at five (lives above five drop to five); n <= 0 adds nothing.
    void addLife(int n);
    // Gems + n, stored at once.
    void addDiamond(int n);

    Date getLastLoginDate();
    Date getCurrentDate();
    // The current date under tags 41-46, then the cool-down flag (39), its
    // seconds (38) and the seconds toward the next life (37).
    void saveCurrentDate();

    // Minutes and seconds until the next life; 0:00 when lives are five.
    void getCurDisplayTime(int& minutes, int& seconds);
    // Minutes and seconds left in the cool-down; left unchanged when none runs.
    void getCurDisplayTime1(int& minutes, int& seconds);
    // 1 while lives are not five, so the countdown is shown.
    int getIsInColdTime();
    // 1 while the prize wheel's cool-down runs.
    int getIsColdTime() const { return s_isColdTime; }
    // The prize wheel's cool-down starts now.
    void startColdTime();
    // 1 once a start found a new day or month in this process.
    int getIsNewday() const { return s_isNewday; }

    // For the pages: seconds until the next life (0 when five), seconds left
    // in the cool-down (0 when none runs), the map's lives timer ("Full" or
    // "mm:ss") and the wheel button's label ("Next:mm:ss", or empty when the
    // wheel is free).
    int secondsToNextLife();
    int coldSecondsLeft() const;
    std::string livesTimerText();
    std::string wheelTimerText() const;

private:
    TimeSystem() = default;

    void catchUp(long long elapsed);
    void chooseDailyTasks();
    int lives();

    bool m_running = false;

    // Class-wide state, as the saved tags hold it.
    static int s_curOneLifeTime;  // seconds counted toward the next life (tag 37)
    static int s_isColdTime;      // cool-down runs (tag 39)
    static int s_curColdTime;     // seconds elapsed in the cool-down (tag 38)
    static int s_isNewday;
};
