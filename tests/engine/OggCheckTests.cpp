// The Ogg check that keeps damaged sounds from the decoder: a whole stream
// of the pack passes; cut, zeroed, flipped or altered ones fail with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/OggCheck.h"
#include "engine/platform/FileUtils.h"

using eng::checkOggStream;

TEST(OggCheck, WholeStreamsPassAndDamagedOnesSayWhy) {
    const std::vector<uint8_t> good =
        eng::FileUtils::getInstance()->getDataFromFile(std::string(TILEGAME_TEST_ASSETS) + "/sounds/pop.ogg");
    // The cases below halve the data and change bytes at fixed positions, so an asset that failed
    // to load has to stop the test here rather than give them an empty vector to index.
    ASSERT_GT(good.size(), 200u);
    std::string why;
    EXPECT_TRUE(checkOggStream(good, why)) << why;
    // Applies one change to a fresh copy, so good stays intact and each case shows a single kind
    // of damage.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "cut off"},
        {"zeroed", std::vector<uint8_t>(good.size(), 0), "no Ogg page at byte 0"},
        {"header flipped", with([](std::vector<uint8_t>& b) { b[0] ^= 0x5A; }), "no Ogg page at byte 0"},
        {"one byte changed inside", with([](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 1; }), "checksum"},
        {"something after the end", with([](std::vector<uint8_t>& b) { b.push_back('O'); }), "after the end"},
        {"empty", {}, "no data"},
    };
    for (const auto& c : cases) {
        // Without the clear, a reason left over from the case before could satisfy the find below
        // even if this check had set none.
        why.clear();
        EXPECT_FALSE(checkOggStream(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}
