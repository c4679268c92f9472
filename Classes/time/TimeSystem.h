// The once-per-second clock of lives, the prize-wheel cool-down and the daily
// reset. This is its minimal first form: it keeps the one-second schedule
// running between start() and stop() and counts the ticks; the rules of
// lives, cool-down and new days are added to updateTime() later.
#pragma once

namespace eng {
class Scheduler;
}

class TimeSystem {
public:
    static TimeSystem* getInstance();

    void start();
    void stop();
    void updateTime(float dt);

    bool isRunning() const { return running_; }
    long long getTickCount() const { return ticks_; }

private:
    TimeSystem() = default;
    bool running_ = false;
    long long ticks_ = 0;
};
