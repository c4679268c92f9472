/*
 * Feeds broken effect, armature and particle files to their loaders and checks that they answer
 * with null or a harmless object, and that skeletal and armature failures name the file in the
 * log. The fixture creates a temporary folder tree, adds it to the engine's search paths and
 * captures log output. Tests write their files there and load them by name, as the game would.
 * Valid atlas and JSON texts serve as the base, so a case differs from a good bundle in one
 * respect.
 */
#include <gtest/gtest.h>
#include <optional>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "effects/CacheHelper.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/support/LogCapture.h"

using namespace KITE_GAME_LIB;

namespace {

// High byte first, the order of the length fields in a bundle.
std::vector<uint8_t> be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Layout: atlas length, atlas text, JSON length, JSON text. The lengths always match the texts
// here, so cases that need a wrong length patch the bytes afterwards.
std::vector<uint8_t> bundle(const std::string& atlas, const std::string& json) {
    std::vector<uint8_t> b = be32(static_cast<uint32_t>(atlas.size()));
    b.insert(b.end(), atlas.begin(), atlas.end());
    auto j = be32(static_cast<uint32_t>(json.size()));
    b.insert(b.end(), j.begin(), j.end());
    b.insert(b.end(), json.begin(), json.end());
    return b;
}

const char* kAtlas = "page effects.png\nregion glow 0 0 64 64\n";
// The smallest skeleton the tests need. Its slot refers to the region "glow", so that name must
// stay the same as in kAtlas.
const char* kJson = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","region":"glow"}],
  "animations":[{"name":"a","duration":0.5}]})";

}  // namespace

class DamagedFilesTest : public uitest::UiTest {
protected:
    void setUpTest() override {
        uitest::UiTest::setUpTest();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("tilegame-damaged-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "effects");
        std::filesystem::create_directories(dir / "ANIMATION");
        std::filesystem::create_directories(dir / "animation_1");
        std::filesystem::create_directories(dir / "lizi");
        eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
        // Capturing starts last, so messages from the set-up above can't satisfy a check in a
        // test.
        log.emplace(eng::LogLevel::Debug);
    }
    void tearDownTest() override {
        // Ends the capture before the folder is deleted and the base class cleans up. The optional
        // exists so that the capture can start and stop at these points and not with the fixture
        // object.
        log.reset();
        std::filesystem::remove_all(dir);
        uitest::UiTest::tearDownTest();
    }
    void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded straight away.
        std::ofstream(dir / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& rel, const std::string& text) {
        write(rel, std::vector<uint8_t>(text.begin(), text.end()));
    }
    bool logged(const std::string& what) const { return log->contains(what); }
    std::filesystem::path dir;
    std::optional<testsupport::LogCapture> log;
};

TEST_F(DamagedFilesTest, DamagedSkeletalBundlesGiveNoEffect) {
    // "cut" keeps 10 bytes of this bundle: the 4-byte length and only 6 of the 39 atlas bytes it
    // announces.
    std::vector<uint8_t> good = bundle(kAtlas, kJson);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"hugeatlas",
         [] {
             // Announces about 2 GB of atlas, while only 36 bytes follow the length.
             auto b = be32(0x7FFFFFFF);
             b.resize(40, 'x');
             return b;
         }()},
        {"negjson",
         [&] {
             // With an empty JSON text the bundle ends in the JSON length, so the last four bytes
             // are the ones to overwrite. 0xFFFFFFF0 is -16 when read as a signed 32-bit number.
             auto b = bundle(kAtlas, "");
             auto n = be32(0xFFFFFFF0u);
             std::copy(n.begin(), n.end(), b.end() - 4);
             return b;
         }()},
        {"badjson", bundle(kAtlas, "{\"bones\": [")},
        {"badatlas", bundle("region glow 0 0 1 1\n", kJson)},
    };
    for (const auto& c : cases) {
        write(std::string("effects/") + c.name + ".ja", c.bytes);
        // Drops the lines of the previous case, so the name found below was logged by this one.
        log->lines.clear();
        EXPECT_EQ(createSpineEffect(c.name, 0, true), nullptr) << c.name;
        EXPECT_TRUE(logged(c.name)) << c.name;
    }
}

TEST_F(DamagedFilesTest, TruncatedSoundTrackStillLeavesAPlayableEffect) {
    write("effects/quiet.ja", bundle(kAtlas, kJson));
    // The sound track breaks off after six bytes. It only accompanies the effect, so the skeleton
    // must still load and play, with the damage noted in the log.
    write("ANIMATION/quiet.sp", std::vector<uint8_t>{0x00, 0x05, 0x00, 0x01, 'a', 0x00});
    eng::SkeletonAnimation* fx = createSpineEffect("quiet", "a", true);
    ASSERT_NE(fx, nullptr);
    scene->addChild(fx);
    // Forty updates run beyond the animation's half second, so its end is reached as well.
    frames(40);
    EXPECT_TRUE(logged("quiet.sp"));
}

TEST_F(DamagedFilesTest, DamagedArmaturesAndParticleFilesGiveNothing) {
    write("animation_1/a1.csb", "not json");
    // Valid JSON, but with a number where the atlas text belongs. The next file has the right
    // types but a bone whose parent "y" doesn't exist.
    write("animation_1/a2.csb", R"({"atlas": 5, "skeleton": {}})");
    write("animation_1/a3.csb", R"({"atlas": "page a.png\n", "skeleton": {"bones": [{"name": "x", "parent": "y"}]}})");
    for (const char* name : {"a1", "a2", "a3"}) {
        EXPECT_EQ(eng::Armature::create(name), nullptr) << name;
        EXPECT_TRUE(logged(name)) << name;
    }
    // The first file stops with its elements still open. The second is well-formed, but has an
    // array at the top where a dictionary is needed.
    write("lizi/p1.plist", "<plist><dict><key>maxParticles</key>");
    write("lizi/p2.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    write("lizi/p3.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><real>-5</real>"
          "<key>particleLifespan</key><real>-1</real><key>textureImageData</key><string>!!!</string></dict></plist>");
    EXPECT_EQ(createParticleEffect("lizi/p1.plist"), nullptr);
    EXPECT_EQ(createParticleEffect("lizi/p2.plist"), nullptr);
    eng::ParticleSystem* odd = createParticleEffect("lizi/p3.plist");  // nonsense values: an empty system
    ASSERT_NE(odd, nullptr);
    scene->addChild(odd);
    frames(5);
    // A negative particle limit has to act as none, so nothing may have been emitted after five
    // updates.
    EXPECT_EQ(odd->getParticleCount(), 0);
}
