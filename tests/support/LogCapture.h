// Collects the engine's log lines while alive, so a test can check that a
// failure was reported (and how often). One capture at a time: the engine has
// one log sink.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

class LogCapture {
public:
    // Keeps the lines at `least` or above (warnings and errors by default).
    explicit LogCapture(eng::LogLevel least = eng::LogLevel::Warn) {
        eng::setLogSink([this, least](eng::LogLevel level, const std::string& line) {
            if (level >= least) lines.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that hold `part`.
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }

    std::vector<std::string> lines;
};

}  // namespace testsupport
