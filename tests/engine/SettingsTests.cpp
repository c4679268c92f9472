/*
 * Checks that the settings store keeps values of each kind on disk, replaces its file by renaming
 * a finished temp file, and saves what it can from a damaged one. Each test gets a new directory
 * under /tmp and captures error logs. The usual path is to change one UserDefault, flush it, and
 * open another on the same path to see what reached the disk. Tests of the shared instance first
 * point the writable directory at the temp one and destroy the instance, then put the old path
 * back at the end.
 */
#include <gtest/gtest.h>
#include <optional>

#include <sys/stat.h>
#include <zlib.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {

// A file that can't be opened gives an empty string, so a test that cares about absence asks
// exists as well.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes in place, without the store's temp file and rename, to plant damaged, stray or older
// files. The stream closes on return, so a store opened next sees all the bytes.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Any stat failure counts as absent, not just a missing file.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/engine-settings-XXXXXX";
        dir = mkdtemp(tmpl);
        // Uses the shared store's own file name, so that once the writable directory is dir, the
        // shared instance and path mean the same file.
        path = dir + "/" + UserDefault::kFileName;
        log.emplace(LogLevel::Error);
    }
    void TearDown() override {
        log.reset();
        std::string cmd = "rm -rf '" + dir + "'";
        // Removes the whole directory, and with it any .tmp and .damaged files a test left there.
        std::system(cmd.c_str());
    }

    // A store on disk with a few records, flushed.
    void writeSample() {
        UserDefault s(path);
        s.setIntegerForKey("Pomel1", 120);
        s.setIntegerForKey("Pomel2", 5);
        s.setStringForKey("name", "player");
        s.setBoolForKey("music", true);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(s.flush());
    }

    std::string dir, path;
    // Optional so that the capture starts in SetUp and ends in TearDown instead of living as long
    // as the fixture object.
    std::optional<testsupport::LogCapture> log;
};

}  // namespace

TEST_F(SettingsTest, EveryKindOfValueRoundTrips) {
    // Keys and values contain what a line-based format uses itself: tabs, newlines, backslashes
    // and text shaped like the trailer. The strings with a nul give their length, because building
    // from a plain literal would stop at the nul.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"plain", "hello"},
        {"empty", ""},
        {"lines", "one\ntwo\r\nthree\n"},
        {"tabs and slashes", "a\tb\\c\\n not a newline"},
        {"non-ascii", "Grüße, 你好, 🎉"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"looks like a trailer", "end 3 deadbeef"},
        {"key\nwith\tbreaks", "v"},
        {"end 1 00000000", "a key that looks like a trailer"},
    };
    {
        UserDefault s(path);
        for (auto& [k, v] : strings) s.setStringForKey(k, v);
        s.setIntegerForKey("int max", INT_MAX);
        s.setIntegerForKey("int min", INT_MIN);
        s.setBoolForKey("yes", true);
        s.setBoolForKey("no", false);
        // 0.1 + 0.2 is not the double nearest to 0.3, so the exact comparison below fails if the
        // store writes too few digits.
        s.setDoubleForKey("double", 0.1 + 0.2);
        s.setFloatForKey("float", 1.0f / 3.0f);
        ASSERT_TRUE(s.flush());
    }
    UserDefault s(path);
    EXPECT_FALSE(s.wasDamagedOnLoad());
    // The default "missing" tells a stored empty string from a lost key.
    for (auto& [k, v] : strings) EXPECT_EQ(s.getStringForKey(k, "missing"), v) << k;
    EXPECT_EQ(s.getIntegerForKey("int max"), INT_MAX);
    EXPECT_EQ(s.getIntegerForKey("int min"), INT_MIN);
    EXPECT_TRUE(s.getBoolForKey("yes", false));
    // The default is the opposite of the stored value, so falling back to it would fail the test.
    EXPECT_FALSE(s.getBoolForKey("no", true));
    EXPECT_EQ(s.getDoubleForKey("double"), 0.1 + 0.2);
    EXPECT_EQ(s.getFloatForKey("float"), 1.0f / 3.0f);
    // Defaults for missing keys and for values of another kind.
    EXPECT_EQ(s.getIntegerForKey("absent", -7), -7);
    // "plain" holds the text "hello", which is no integer, so the caller's default comes back.
    EXPECT_EQ(s.getIntegerForKey("plain", 9), 9);
    EXPECT_TRUE(s.getBoolForKey("plain", true));
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(SettingsTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    writeSample();
    const std::string before = readFile(path);
    {
        UserDefault s(path);
        s.setIntegerForKey("Pomel1", 999);
        s.setStringForKey("name", "changed");
        s.simulateCrashBeforeRenameOnNextFlush();
        // The simulated crash stops the flush after the temp file is written, and the flush
        // reports failure.
        EXPECT_FALSE(s.flush());
    }
    EXPECT_TRUE(exists(path + ".tmp"));  // the new store was written...
    EXPECT_EQ(readFile(path), before);   // ...but never replaced the old one
    UserDefault reopened(path);
    // The complete .tmp beside it holds newer values, but an intact store is still the one that is
    // read.
    EXPECT_FALSE(reopened.wasDamagedOnLoad());
    EXPECT_EQ(reopened.getIntegerForKey("Pomel1"), 120);
    EXPECT_EQ(reopened.getStringForKey("name"), "player");
    // The next normal flush goes through.
    reopened.setIntegerForKey("Pomel1", 121);
    ASSERT_TRUE(reopened.flush());
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_EQ(UserDefault(path).getIntegerForKey("Pomel1"), 121);
}

TEST_F(SettingsTest, CrashDuringTheVeryFirstFlushRecoversTheCompleteTempFile) {
    {
        UserDefault s(path);
        s.setIntegerForKey("Pomel3", 3);
        s.simulateCrashBeforeRenameOnNextFlush();
        EXPECT_FALSE(s.flush());
    }
    EXPECT_FALSE(exists(path));
    UserDefault s(path);
    // With no store at the path, opening falls back to the complete temp file.
    EXPECT_EQ(s.getIntegerForKey("Pomel3"), 3);
    // No flush was called on this store: opening it already put the recovered file in place.
    EXPECT_TRUE(exists(path));
}

TEST_F(SettingsTest, EachFlushReplacesTheFileWithANewOne) {
    writeSample();
    struct stat first, second;
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    UserDefault s(path);
    // The value has to differ from the stored 5, since a flush without changes writes nothing.
    s.setIntegerForKey("Pomel2", 6);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(::stat(path.c_str(), &second), 0);
    // A rename of a fresh file, not an overwrite in place.
    EXPECT_NE(first.st_ino, second.st_ino);
}

TEST_F(SettingsTest, AFlushWithNothingNewLeavesTheFileAlone) {
    writeSample();
    struct stat before, after;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    writeFile(path + ".tmp", "left by a flush that was cut short");
    UserDefault s(path);
    // Opening the store is enough to remove the stray temp file.
    EXPECT_FALSE(exists(path + ".tmp"));  // the sound store wins over it
    ASSERT_TRUE(s.flush());
    s.setIntegerForKey("Pomel1", 120);  // the value it already has
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A write would have renamed a new file into place, so an equal inode shows that neither flush
    // wrote.
    EXPECT_EQ(before.st_ino, after.st_ino);
    s.setIntegerForKey("Pomel1", 121);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(UserDefault(path).getIntegerForKey("Pomel1"), 121);

    // A file in the older form is written anew by the first flush, even
    // with no value changed.
    const std::string body = "Pomel1\t7\n";
    // The checksum covers the record lines only, neither the header nor the trailer.
    const uint32_t c = uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    char trailer[40];
    // The trailer holds the record count, here 1, and the checksum as eight hex digits.
    std::snprintf(trailer, sizeof trailer, "end 1 %08x\n", c);
    writeFile(path, "tilegame-settings 1\n" + body + trailer);
    UserDefault old(path);
    ASSERT_FALSE(old.wasDamagedOnLoad());
    ASSERT_EQ(old.getIntegerForKey("Pomel1"), 7);
    ASSERT_TRUE(old.flush());
    // rfind with position 0 can match only at the start, so 0 means that the file begins with the
    // newer header.
    EXPECT_EQ(readFile(path).rfind("tilegame-settings 2\n", 0), 0u);
}

TEST_F(SettingsTest, AFlushGroupWritesTheSharedStoreOnceAtItsEnd) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string saved = fu->getWritablePath();
    fu->setWritablePath(dir);
    // Drops any instance opened earlier, so the next getInstance starts from dir.
    UserDefault::destroyInstance();
    UserDefault* shared = UserDefault::getInstance();
    UserDefault own(dir + "/own.dat");
    {
        UserDefault::FlushGroup outer;
        shared->setIntegerForKey("Pomel45", 1);
        // Inside a group, flush returns true although nothing is on disk yet; the write waits for
        // the outermost group to end.
        EXPECT_TRUE(shared->flush());
        {
            UserDefault::FlushGroup inner;
            shared->setIntegerForKey("Pomel46", 2);
            EXPECT_TRUE(shared->flush());
        }
        EXPECT_FALSE(exists(path));  // nothing yet: the outer group is open
        own.setIntegerForKey("Pomel1", 3);
        EXPECT_TRUE(own.flush());  // a store of its own is not grouped
        EXPECT_EQ(UserDefault(dir + "/own.dat").getIntegerForKey("Pomel1"), 3);
    }
    // Closing the outer group wrote the store, with the changes from both levels.
    UserDefault back(path);
    EXPECT_EQ(back.getIntegerForKey("Pomel45"), 1);
    EXPECT_EQ(back.getIntegerForKey("Pomel46"), 2);
    // A group in which no flush was asked for writes nothing.
    struct stat before, after;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        UserDefault::FlushGroup quiet;
        // Changed but never flushed, so the value stays in memory when the group closes.
        shared->setIntegerForKey("Pomel47", 4);
    }
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Destroyed while the writable path is still dir, so the shared instance is not carried over
    // to the restored path.
    UserDefault::destroyInstance();
    fu->setWritablePath(saved);
}

TEST_F(SettingsTest, DamagedFilesAreReportedKeptAsideAndReadAsFarAsPossible) {
    writeSample();
    const std::string good = readFile(path);
    // Records are sorted by key: Pomel1, Pomel2, music, name.
    const std::size_t secondRecord = good.find("Pomel2");
    // Offsets of record starts, used to cut the file exactly between two records or a few bytes
    // into one.
    const std::size_t thirdRecord = good.find("music");
    struct Case {
        const char* name;
        std::string bytes;
        // How many records must survive the damage.
        std::size_t recovered;
    };
    std::string flipped = good;
    // Turns Pomel1's 120 into 720, which still reads as a number, so only a checksum can tell.
    flipped[good.find("120")] = '7';  // a changed digit: the checksum catches it
    const Case cases[] = {
        {"empty", "", 0},
        {"cut inside the header", good.substr(0, 8), 0},
        {"cut after two records", good.substr(0, thirdRecord), 2},
        {"cut inside a record", good.substr(0, secondRecord + 3), 1},
        {"cut before the trailer's end", good.substr(0, good.size() - 3), 4},
        // The changed record fails its own checksum; the others are kept.
        {"bit flip", flipped, 3},
        {"garbage", std::string("\x89PNG\r\n\x1a\n garbage", 16), 0},
        // A damaged line is skipped; reading goes on with the next record.
        {"bad escape", good.substr(0, thirdRecord) + "mu\\qsic\t1\n" + good.substr(thirdRecord), 4},
    };
    // Copies from earlier cases stay in the directory, so the expected suffix grows by one with
    // each case: .damaged-1, .damaged-2 and so on.
    int damagedCopies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        // Cleared for each case, so the single line expected below comes from this opening.
        log->lines.clear();
        {
            UserDefault s(path);
            EXPECT_TRUE(s.wasDamagedOnLoad());
            EXPECT_EQ(s.size(), c.recovered);
            // Pomel1 sorts first, so it survives wherever anything does, except in the bit flip,
            // where it is the broken record and the default -1 comes back.
            if (c.recovered >= 1)
                EXPECT_EQ(s.getIntegerForKey("Pomel1", -1), c.name == std::string("bit flip") ? -1 : 120);
        }
        ++damagedCopies;
        const std::string aside = path + ".damaged-" + std::to_string(damagedCopies);
        ASSERT_TRUE(exists(aside));
        EXPECT_EQ(readFile(aside), c.bytes);  // kept byte for byte
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_NE(log->lines[0].find("damaged"), std::string::npos);
        EXPECT_NE(log->lines[0].find(aside), std::string::npos);
        // What was recovered is on disk now, in a sound file.
        UserDefault again(path);
        // Holds with zero records recovered too: the empty or garbage file has been replaced by a
        // valid store without entries.
        EXPECT_FALSE(again.wasDamagedOnLoad());
        EXPECT_EQ(again.size(), c.recovered);
    }
}

TEST_F(SettingsTest, SharedStoreLivesInTheWritableDirectory) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string saved = fu->getWritablePath();
    fu->setWritablePath(dir);
    UserDefault::destroyInstance();
    UserDefault::getInstance()->setStringForKey("URL", "http://example.invalid/a?b=c&d");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), path);
    // Forces the next getInstance to read the value from disk instead of memory.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("URL"), "http://example.invalid/a?b=c&d");
    // Moving the writable directory moves the shared store; unwritten changes are kept.
    UserDefault::getInstance()->setStringForKey("PIC", "pending");
    fu->setWritablePath(dir + "/elsewhere");
    // The instance now stands for the new directory, where URL was never stored.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("URL"));
    // PIC was never flushed by the test; the move itself wrote it to the old file.
    EXPECT_EQ(UserDefault(path).getStringForKey("PIC"), "pending");
    UserDefault::destroyInstance();
    fu->setWritablePath(saved);
}
