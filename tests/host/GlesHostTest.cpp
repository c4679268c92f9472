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
#include <vector>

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
// With a `script` the host plays it instead (its "screenshot" command writes
// to the file named by "SHOT"), on player data of an earlier launch: the very
// first play opens level 1, a later one the map.
Shot run(const std::string& name, const std::string& args, const std::string& renderer,
         const std::string& script = "") {
    // Per process: several builds may run this test at the same time.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("gles-host-" + std::to_string(::getpid()) + "-" + name + "-" + renderer);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png";
    const std::string host = std::string("\"") + TILEGAME_EXE + "\" --headless --assets \"" + TILEGAME_TEST_ASSETS +
                             "\" --data \"" + (dir / "data").string() + "\" --renderer " + renderer + " ";
    const std::string log = " >> \"" + (dir / "log.txt").string() + "\" 2>&1";
    auto play = [&](const std::string& file, std::string text) {
        for (size_t at; (at = text.find("SHOT")) != std::string::npos;) text.replace(at, 4, png.string());
        std::FILE* f = std::fopen((dir / file).string().c_str(), "w");
        if (!f || std::fputs(text.c_str(), f) < 0) ADD_FAILURE() << "cannot write " << (dir / file);
        if (f) std::fclose(f);
        return host + "--script \"" + (dir / file).string() + "\"" + log;
    };
    std::vector<std::string> commands;
    if (script.empty()) {
        commands.push_back(host + "--seed 5 --time 1800000000 " + args + " --screenshot \"" + png.string() + "\"" +
                           log);
    } else {
        commands.push_back(play("first-launch.txt", "seed 5\nclock 2027-01-15 08:00:00\nframes 2\n"));
        commands.push_back(play("scene.txt", script));
    }
    for (const std::string& command : commands) {
        const int rc = std::system(command.c_str());
        EXPECT_EQ(rc, 0) << command;
    }
    Shot shot;
    eng::Image image;
    if (!image.initWithImageFile(png.string())) {
        ADD_FAILURE() << "no screenshot from " << commands.back();
        return shot;
    }
    shot.width = image.getWidth();
    shot.height = image.getHeight();
    shot.rgba = image.getData();
    fs::remove_all(dir);
    return shot;
}

// The world map of a player at level 14, at the level the player stands on:
// the first level buttons, the locked ones of the next map picture, the frame
// of buttons and the particles of the reached levels.
const char* const kMapScript =
    "seed 5\n"
    "clock 2027-01-15 08:00:00\n"
    "userdata UD_MAX_LEVEL 14\n"
    "userdata UD_MAP_LEVEL 13\n"
    "frames 30\n"
    "press 1\n"
    "frames 300\n"
    "pages\n"
    "expect GameMainPage 0 2\n"
    "screenshot SHOT\n";

}  // namespace

TEST(GlesHost, DrawsEachSceneLikeTheSoftwareTarget) {
    struct Scene {
        const char* name;
        const char* args;
        const char* script;
    } scenes[] = {
        {"first-page", "--frames 90", ""},
        {"level-in-play", "--level 12 --frames 240", ""},
        {"boss-level", "--level 16 --frames 200", ""},
        {"world-map", "", kMapScript},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        const Shot soft = run(s.name, s.args, "sdl", s.script);
        const Shot gles = run(s.name, s.args, "gles", s.script);
        ASSERT_EQ(soft.width, 720);
        ASSERT_EQ(soft.height, 1280);
        const rt::FrameDifference d = rt::compareFrames(soft, gles);
        std::printf("%s: %s, over 48: %g%%\n", s.name, d.describe().c_str(), d.fractionOver(48) * 100);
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
