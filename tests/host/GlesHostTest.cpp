// The real host drawing the game through the device renderer (GL ES 2 on
// EGL, headless) and through the software target: the same frames, scene by
// scene, within sampling differences at the edges of turned and scaled
// pictures; and on each renderer, a level's frame with its cached board
// pictures and without them. Each run starts from the same seed, clock and
// fresh data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/Image.h"
#include "tests/support/FrameCompare.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Runs the host with `args` and the renderer; the screenshot it writes.
Shot run(const std::string& name, const std::string& args, const std::string& renderer) {
    // Per process: several builds may run this test at the same time.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("gles-host-" + std::to_string(::getpid()) + "-" + name + "-" + renderer);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png";
    const std::string command = std::string("\"") + TILEGAME_EXE + "\" --headless --assets \"" + TILEGAME_TEST_ASSETS +
                                "\" --data \"" + (dir / "data").string() + "\" --seed 5 --time 1800000000 --renderer " +
                                renderer + " " + args + " --screenshot \"" + png.string() + "\" > \"" +
                                (dir / "log.txt").string() + "\" 2>&1";
    const int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << command;
    Shot shot;
    eng::Image image;
    if (!image.initWithImageFile(png.string())) {
        ADD_FAILURE() << "no screenshot from " << command;
        return shot;
    }
    shot.width = image.getWidth();
    shot.height = image.getHeight();
    shot.rgba = image.getData();
    fs::remove_all(dir);
    return shot;
}

}  // namespace

TEST(GlesHost, DrawsEachSceneLikeTheSoftwareTarget) {
    struct Scene {
        const char* name;
        const char* args;
    } scenes[] = {
        {"first-page", "--frames 90"},
        {"level-in-play", "--level 12 --frames 240"},
        {"boss-level", "--level 16 --frames 200"},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        const Shot soft = run(s.name, s.args, "sdl");
        const Shot gles = run(s.name, s.args, "gles");
        ASSERT_EQ(soft.width, 720);
        ASSERT_EQ(soft.height, 1280);
        const rt::FrameDifference d = rt::compareFrames(soft, gles);
        std::printf("%s: %s\n", s.name, d.describe().c_str());
        // Smooth pictures are sampled linearly by GL and by their nearest
        // texel on the software target, so edges differ by a few levels;
        // anything larger is a wrong position, blend or colour.
        EXPECT_LT(d.meanDifference, 1.5) << d.describe();
        EXPECT_LT(d.fractionOver(48), 0.01) << d.describe();
    }
}

TEST(GlesHost, CachedBoardPicturesLookLikeTheBoardDrawnEveryFrame) {
    for (const char* renderer : {"sdl", "gles"}) {
        for (const char* level : {"16"}) {
            SCOPED_TRACE(std::string(renderer) + ", level " + level);
            const std::string args = std::string("--level ") + level + " --frames 150";
            const Shot cached = run(std::string("cache-") + level, args, renderer);
            const Shot direct = run(std::string("nocache-") + level, args + " --no-cache", renderer);
            ASSERT_EQ(cached.width, 720);
            const rt::FrameDifference d = rt::compareFrames(cached, direct);
            std::printf("%s level %s cached vs not: %s\n", renderer, level, d.describe().c_str());
            // Rounding only: the cells' back tiles are half transparent over
            // the background, so every board pixel is blended twice in 8 bits
            // (into the picture, then the picture over the frame). A picture
            // drawn wrong (premultiplied colour taken as straight, a shifted
            // or stale picture) is off by tens of levels.
            EXPECT_LE(d.maxDifference, 6) << d.describe();
            EXPECT_LT(d.meanDifference, 1.0) << d.describe();
        }
    }
}
