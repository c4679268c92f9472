// Helpers shared by the data tests: compile a source text with the content
// compiler and capture warnings from the engine log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compilers.h"
#include "Source.h"
#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"

namespace datatest {

using Compile = bool (*)(const contentc::Source&, std::vector<uint8_t>*);

inline std::vector<uint8_t> compile(Compile fn, const std::string& text) {
    contentc::Diagnostics diag;
    contentc::Source src("test.txt", text, diag);
    std::vector<uint8_t> out;
    const bool ok = fn(src, &out);
    for (const auto& m : diag.messages()) ADD_FAILURE() << m;
    EXPECT_TRUE(ok);
    return out;
}

inline KITE_GAME_LIB::DataInputStreamEx stream(std::vector<uint8_t> bytes, const char* name = "fixture") {
    return KITE_GAME_LIB::DataInputStreamEx(std::move(bytes), name);
}

// Collects warning and error lines while alive.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level >= eng::LogLevel::Warn) lines.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace datatest
