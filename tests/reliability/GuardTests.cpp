// The boundary of the native entry points and the host loop: an exception
// is logged as an error with where it was caught, counted, and turned into
// the call's fallback.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Guard.h"
#include "tests/support/LogCapture.h"

TEST(Guard, ExceptionsBecomeAnErrorLineAndTheFallback) {
    testsupport::LogCapture log(eng::LogLevel::Error);
    std::vector<std::string>& errors = log.lines;
    const int before = eng::caughtUnexpectedErrors();
    EXPECT_EQ(eng::guarded("nativeStatus", 7, [] { return 3; }), 3);
    EXPECT_EQ(eng::guarded("nativeStatus", 7, []() -> int { throw std::runtime_error("broken table"); }), 7);
    EXPECT_FALSE(eng::guardedCall("nativeRender", [] { throw 42; }));
    EXPECT_TRUE(eng::guardedCall("nativeRender", [] {}));
    EXPECT_EQ(eng::caughtUnexpectedErrors() - before, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("nativeStatus"), std::string::npos);
    EXPECT_NE(errors[0].find("broken table"), std::string::npos);
    EXPECT_NE(errors[1].find("nativeRender"), std::string::npos);
}
