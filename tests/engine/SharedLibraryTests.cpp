/*
 * Loads the system's zlib through a list of candidate names and binds its functions into typed
 * pointers; failures come back as false, null or an error text naming what was missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/SharedLibrary.h"

using eng::SharedLibrary;

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndFindsItsFunctions) {
    SharedLibrary zlib({"libtilegame-no-such-library.so.9", "libz.so.1", "libz.so"});
    ASSERT_TRUE(zlib.isOpen()) << zlib.error();
    EXPECT_EQ(zlib.name(), "libz.so.1");
    // This pointer's type must match zlib's own declaration, since a symbol looked up by name
    // carries no signature to check.
    const char* (*version)() = nullptr;
    ASSERT_TRUE(zlib.bind(version, "zlibVersion"));
    EXPECT_FALSE(std::string(version()).empty());
    // A missing function is an error that names it, not a crash.
    void (*missing)() = nullptr;
    EXPECT_FALSE(zlib.bind(missing, "tilegame_no_such_function"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(zlib.error().find("tilegame_no_such_function"), std::string::npos) << zlib.error();
}

TEST(SharedLibrary, ALibraryThatIsNotThereSaysSoForEveryNameTried) {
    SharedLibrary none({"libtilegame-no-such-library.so.9", "libtilegame-nor-this.so"});
    EXPECT_FALSE(none.isOpen());
    EXPECT_NE(none.error().find("libtilegame-no-such-library.so.9"), std::string::npos) << none.error();
    EXPECT_NE(none.error().find("libtilegame-nor-this.so"), std::string::npos) << none.error();
    // With no library open, a lookup still has to return null.
    EXPECT_EQ(none.symbol("anything"), nullptr);
}
