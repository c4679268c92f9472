/*
 * Tells the time from one of three origins: a frozen value, a supplied function or the system
 * clock, in that order. The setters choose the origin and now() reads it, so localTime() follows
 * the same choice. The conversions between epoch seconds and local fields depend on the process
 * time zone, not on the clock's state.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {

Clock* Clock::getInstance() {
    static Clock clock;
    return &clock;
}

double Clock::now() const {
    if (_fixed) return _fixedTime;
    if (_source) return _source();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

LocalTime Clock::localTime() const { return toLocalTime(now()); }

LocalTime Clock::toLocalTime(double epochSeconds) {
    // floor keeps times before the epoch in the right second: -0.5 becomes -1, where a plain cast
    // would give 0.
    std::time_t seconds = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.weekday = parts.tm_wday;
    t.yearDay = parts.tm_yday;
    return t;
}

bool Clock::fromLocalTime(int year, int month, int day, int hour, int minute, int second, double& epochSeconds) {
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    if (t == static_cast<std::time_t>(-1)) return false;
    // mktime rolls 31 April into May; such a date was a typo.
    if (parts.tm_mday != day || parts.tm_mon != month - 1) return false;
    epochSeconds = static_cast<double>(t);
    return true;
}

bool Clock::parseLocalTime(const std::string& text, double& epochSeconds) {
    if (text.size() != 19 || (text[10] != ' ' && text[10] != 'T')) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separator) {
            if ((i == 4 || i == 7) && c != '-') return false;
            if ((i == 13 || i == 16) && c != ':') return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    // The fields are known to be digits by now, so std::stoi finds a number in each; "2024-03-05
    // 07:08:09" yields 2024, 3, 5, 7, 8 and 9.
    auto field = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    return fromLocalTime(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2), epochSeconds);
}

void Clock::setSource(Source source) {
    // A frozen time takes precedence in now(), so it must be lifted for the source to be read.
    _fixed = false;
    _source = std::move(source);
}

void Clock::setFixed(double epochSeconds) {
    _fixed = true;
    _fixedTime = epochSeconds;
}

void Clock::advance(double seconds) {
    if (!_fixed) {
        // Advancing a live clock means: freeze it here, then move it.
        _fixedTime = now();
        // Set only after now() was read, which would otherwise return the old _fixedTime.
        _fixed = true;
    }
    _fixedTime += seconds;
}

void Clock::useSystemClock() {
    _fixed = false;
    _source = nullptr;
    _followsFrames = false;
}

void Clock::onFrame(double dt) {
    // Frames move a frozen clock only; a live one moves by itself.
    if (_fixed && _followsFrames) _fixedTime += dt;
}

}  // namespace eng
