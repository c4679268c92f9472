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

void Clock::setSource(Source source) {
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
    if (_fixed && _followsFrames) _fixedTime += dt;
}

}  // namespace eng
