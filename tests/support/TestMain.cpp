// Entry point of every unit-test executable. Tests run headless whether they
// are started by CTest or by hand, so SDL is pointed at its dummy video and
// audio drivers unless the caller chose others.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef TILEGAME_TEST_ASSETS
    setenv("TILEGAME_ASSETS", TILEGAME_TEST_ASSETS, 0);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
