// The settings store after damage: one changed byte anywhere costs at most
// the record it lands in; the trailer is read strictly; a save that cannot be
// written keeps the values in memory, is counted, and succeeds on a later try.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/LogCapture.h"

using eng::UserDefault;

namespace {

std::map<std::string, std::string> sample() {
    std::map<std::string, std::string> m;
    for (int i = 0; i < 12; ++i) m["Pomel" + std::to_string(100 + i)] = std::to_string(i * 37);
    m["name"] = "Grüße\tand\nlines";
    m["URL"] = "http://example.invalid/?a=1";
    return m;
}

// How many records of `want` are in `got` with their value.
size_t kept(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got) {
    size_t n = 0;
    for (const auto& [k, v] : want) {
        auto it = got.find(k);
        if (it != got.end() && it->second == v) ++n;
    }
    return n;
}

// Keeps the expected complaints off the test output.
using Quiet = testsupport::LogCapture;

}  // namespace

TEST(SettingsRecovery, OneChangedByteAnywhereCostsAtMostItsOwnRecord) {
    const auto values = sample();
    const std::string good = UserDefault::serialize(values);
    std::map<std::string, std::string> out;
    std::string problem;
    ASSERT_TRUE(UserDefault::parse(good, out, problem)) << problem;
    ASSERT_EQ(out, values);
    // Every position, with a flipped bit, a newline, a tab and a NUL.
    for (size_t i = 0; i < good.size(); ++i) {
        for (int kind = 0; kind < 4; ++kind) {
            std::string bad = good;
            const char replacement = kind == 0 ? char(bad[i] ^ 0x04) : kind == 1 ? '\n' : kind == 2 ? '\t' : '\0';
            if (bad[i] == replacement) continue;
            bad[i] = replacement;
            const bool ok = UserDefault::parse(bad, out, problem);
            EXPECT_FALSE(ok && out != values) << "damage at " << i << " read as sound";
            // No record is made up or changed...
            for (const auto& [k, v] : out) {
                auto it = values.find(k);
                EXPECT_TRUE(it != values.end() && it->second == v) << "made-up record after damage at " << i;
            }
            // ...and only the record hit is lost.
            EXPECT_GE(kept(values, out), values.size() - 1) << "damage at byte " << i << " (kind " << kind << ")";
        }
    }
}

TEST(SettingsRecovery, TheTrailerIsReadStrictly) {
    const auto values = sample();
    const std::string good = UserDefault::serialize(values);
    const size_t trailer = good.rfind("end ");
    const std::string body = good.substr(0, trailer);
    const std::string line = good.substr(trailer, good.size() - trailer - 1);  // without its newline
    const std::string crc = line.substr(line.rfind(' ') + 1);
    const std::string count = std::to_string(values.size());
    for (const std::string& t : {line + std::string("\0junk", 5), line + "x", line + " ", "end  " + count + " " + crc,
                                 "end +" + count + " " + crc, "end 0" + count + " " + crc, "end " + count + " 0x" + crc,
                                 "end " + count + " " + crc.substr(1), "end " + count + "  " + crc}) {
        std::map<std::string, std::string> out;
        std::string problem;
        EXPECT_FALSE(UserDefault::parse(body + t + "\n", out, problem)) << "trailer \"" << t << "\" accepted";
        EXPECT_EQ(out, values) << "the records before a bad trailer are all kept";
    }
}

TEST(SettingsRecovery, VersionOneFilesAreStillRead) {
    // A store written before records carried their own checksum.
    const std::string body = "Pomel15\t120\nname\tplayer\n";
    const uint32_t c = uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    char trailer[40];
    std::snprintf(trailer, sizeof trailer, "end 2 %08x\n", c);
    std::map<std::string, std::string> out;
    std::string problem;
    EXPECT_TRUE(UserDefault::parse("tilegame-settings 1\n" + body + trailer, out, problem)) << problem;
    EXPECT_EQ(out.at("Pomel15"), "120");
    EXPECT_EQ(out.at("name"), "player");
}

TEST(SettingsRecovery, AFailedSaveIsCountedAndKeepsTheValuesForTheNextTry) {
    Quiet quiet;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tilegame-savefail-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "settings.dat").string();
    {
        UserDefault s(path);
        s.setIntegerForKey("Pomel15", 120);
        ASSERT_TRUE(s.flush());
    }
    // The store's place cannot take a file: its name is now a folder.
    std::filesystem::rename(path, path + ".old");
    std::filesystem::create_directories(path);
    UserDefault::resetFlushFailures();
    UserDefault s(path + ".old");
    s.setIntegerForKey("Pomel15", 121);
    UserDefault blocked(path);
    blocked.setIntegerForKey("Pomel16", 7);
    EXPECT_FALSE(blocked.flush());
    EXPECT_EQ(UserDefault::failedFlushes(), 1);
    EXPECT_NE(UserDefault::lastFlushFailure().find(path), std::string::npos) << UserDefault::lastFlushFailure();
    EXPECT_EQ(blocked.getIntegerForKey("Pomel16"), 7);  // still there for the next try
    std::filesystem::remove_all(path);
    EXPECT_TRUE(blocked.flush());
    EXPECT_EQ(UserDefault(path).getIntegerForKey("Pomel16"), 7);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(UserDefault::failedFlushes(), 1);
    UserDefault::resetFlushFailures();
    std::filesystem::remove_all(dir);
}
