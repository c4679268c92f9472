// The one clock of the engine. Everything that needs the date or the time of
// day asks here, so that a headless run with a fixed clock is repeatable.
// This is the only place that reads the system clock.
#pragma once

#include <functional>
#include <string>

namespace eng {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday .. 6 = Saturday
    int yearDay = 0;  // 0..365
};

class Clock {
public:
    using Source = std::function<double()>;

    static Clock* getInstance();

    // Seconds since the Unix epoch (UTC), with fractions.
    double now() const;
    // now() broken down in the local time zone.
    LocalTime localTime() const;
    static LocalTime toLocalTime(double epochSeconds);
    // The epoch seconds of a local date and time (month 1..12); false for a
    // field out of range or a date that does not exist (31 April).
    static bool fromLocalTime(int year, int month, int day, int hour, int minute, int second, double& epochSeconds);
    // "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", local time.
    static bool parseLocalTime(const std::string& text, double& epochSeconds);

    // Replaces where the time comes from; an empty source restores the system clock.
    void setSource(Source source);
    // Freezes the clock at the given time (forwards or backwards, as a
    // device whose clock is set); it then moves only by advance()
    // (and, with setFollowsFrames(true), by each frame's dt).
    void setFixed(double epochSeconds);
    void advance(double seconds);
    bool isFixed() const { return _fixed; }
    // Back to the system clock.
    void useSystemClock();

    // When fixed and following frames, Director::stepFrame advances the clock
    // by the frame's dt so that timed game logic sees time pass headless.
    void setFollowsFrames(bool follows) { _followsFrames = follows; }
    bool followsFrames() const { return _followsFrames; }
    void onFrame(double dt);

private:
    Clock() = default;
    Source _source;
    bool _fixed = false;
    double _fixedTime = 0.0;
    bool _followsFrames = false;
};

}  // namespace eng
