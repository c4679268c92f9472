// Helpers shared by the data tests: compile a source text with the content
// compiler; warnings of the engine log are captured with the shared LogCapture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compilers.h"
#include "Source.h"
#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"
#include "tests/support/LogCapture.h"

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

using testsupport::LogCapture;

}  // namespace datatest
