/*
 * Checks the engine's base services: random numbers, the clock, the autorelease pool and file
 * access. Random, Clock, AutoreleasePool and FileUtils are each reached through a shared instance,
 * so a setting made in one test would carry over to the next. The clock and file fixtures, and the
 * test that replaces the random source, put such settings back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "EngineTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::TrackedNode;

// The one definition of the counter declared in the shared test header. The action and node tests
// use it as well, so it must be linked in with them.
int TrackedNode::alive = 0;

TEST(Random, SameSeedSameSequenceAndStandardTwister) {
    Random* r = Random::getInstance();
    r->seed(5489u);
    // The first output of the standard mt19937 for its default seed.
    EXPECT_EQ(r->nextUint32(), 3499211612u);
    r->seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(r->nextInt(1, 6));
    r->seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(r->nextInt(1, 6), first[i]);
}

TEST(Random, IntRangeIsInclusiveAndFloatHalfOpen) {
    Random* r = Random::getInstance();
    r->seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r->nextInt(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
        int w = r->nextInt(7, 3);  // bounds swapped
        ASSERT_GE(w, 3);
        ASSERT_LE(w, 7);
        float f = r->nextFloat();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
    }
    // All five values from 3 to 7 must turn up, both ends included. The fixed seed makes the 2000
    // draws the same on each run.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r->nextInt(5, 5), 5);
    // The full range holds 2^32 values, so max - min overflows an int, and the count max - min + 1
    // wraps to 0 in 32 bits.
    int extreme = r->nextInt(INT32_MIN, INT32_MAX);
    (void)extreme;  // must not hang or overflow
}

TEST(Random, ReplaceableSource) {
    Random* r = Random::getInstance();
    // A source stuck at 0 must give the low end of each range.
    r->setSource([] { return 0u; });
    EXPECT_EQ(r->nextInt(10, 20), 10);
    EXPECT_EQ(r->nextFloat(), 0.f);
    // The instance is shared, so the constant source must not be left in place for later tests.
    r->setSource(nullptr);
}

class ClockTest : public EngineTest {
protected:
    // A fixed time zone makes the calendar fields of localTime() the same on each machine. tzset()
    // makes the C library take up the changed variable.
    void setUpTest() override {
        EngineTest::setUpTest();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void tearDownTest() override {
        Clock::getInstance()->useSystemClock();
        EngineTest::tearDownTest();
    }
};

TEST_F(ClockTest, FixedClockAdvancesOnlyWhenTold) {
    Clock* c = Clock::getInstance();
    c->setFixed(1700000000.5);  // 2023-11-14 22:13:20.5 UTC, a Tuesday
    EXPECT_EQ(c->now(), 1700000000.5);
    frames(10);
    EXPECT_EQ(c->now(), 1700000000.5);
    LocalTime t = c->localTime();
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.day, 14);
    EXPECT_EQ(t.hour, 22);
    EXPECT_EQ(t.minute, 13);
    EXPECT_EQ(t.second, 20);
    EXPECT_EQ(t.weekday, 2);
    // 100000 s is 1 day, 3 h, 46 min and 40 s, which leads from 22:13:20 on the 14th to 02:00:00
    // on the 16th.
    c->advance(100000);  // crosses midnight
    EXPECT_EQ(c->localTime().day, 16);
    c->setFollowsFrames(true);
    double before = c->now();
    frames(60);
    EXPECT_NEAR(c->now() - before, 1.0, 1e-5);
}

TEST_F(ClockTest, SourceReplacesSystemClock) {
    Clock* c = Clock::getInstance();
    double fake = 86400.0 * 365;
    // The variable is captured by reference, so changing it below moves the clock without setting
    // a new source.
    c->setSource([&] { return fake; });
    EXPECT_EQ(c->now(), fake);
    fake += 5;
    EXPECT_EQ(c->now(), 86400.0 * 365 + 5);
    c->useSystemClock();
    EXPECT_GT(c->now(), 1.6e9);
}

TEST_F(EngineTest, AutoreleaseDrainsOncePerFrameAndParentsKeepChildren) {
    TrackedNode::alive = 0;
    // A new node has one reference, held for it by the pool. Adding it to the scene makes two, the
    // drain at the end of the frame takes the pool's away, and removing it from the parent drops
    // the last one and deletes it at once.
    TrackedNode* kept = TrackedNode::create();
    TrackedNode* dropped = TrackedNode::create();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(kept));
    scene->addChild(kept);
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    EXPECT_EQ(TrackedNode::alive, 2);
    frames(1);
    EXPECT_EQ(TrackedNode::alive, 1);  // `dropped` had no owner
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    (void)dropped;
    kept->removeFromParent();
    EXPECT_EQ(TrackedNode::alive, 0);
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingAreReleasedToo) {
    // Its destructor runs while the pool is draining and puts another object in, so clear() must
    // go on until nothing new has been added.
    struct Chain : public Node {
        ~Chain() override {
            if (next) next->autorelease();
        }
        Node* next = nullptr;
    };
    auto* first = new Chain();
    auto* second = new TrackedNode();
    // Taken after the second node was created, so its deletion shows as one less.
    int before = TrackedNode::alive;
    first->next = second;
    first->autorelease();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(TrackedNode::alive, before - 1);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

class FileUtilsTest : public ::testing::Test {
protected:
    // mkdtemp() writes the final name into its argument, which is why the template is a local
    // array and not a string literal.
    void SetUp() override {
        char tmpl[] = "/tmp/engine-files-XXXXXX";
        dir = mkdtemp(tmpl);
        saved = FileUtils::getInstance()->getSearchPaths();
        savedWritable = FileUtils::getInstance()->getWritablePath();
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(saved);
        FileUtils::getInstance()->setWritablePath(savedWritable);
        std::string cmd = "rm -rf '" + dir + "'";
        std::system(cmd.c_str());
    }
    std::string dir;
    std::vector<std::string> saved;
    std::string savedWritable;
};

TEST_F(FileUtilsTest, SearchPathsInOrderAndAtomicWrites) {
    FileUtils* fu = FileUtils::getInstance();
    // Given without a trailing slash and reported with one further down. The test never creates
    // this folder itself, yet the later write into it must succeed.
    fu->setWritablePath(dir + "/data");
    ASSERT_TRUE(fu->writeStringToFile("low", dir + "/b/x.txt") == false);  // no such folder
    ASSERT_TRUE(fu->createDirectory(dir + "/a"));
    ASSERT_TRUE(fu->createDirectory(dir + "/b"));
    ASSERT_TRUE(fu->writeStringToFile("from b", dir + "/b/x.txt"));
    ASSERT_TRUE(fu->writeStringToFile("only b", dir + "/b/y.txt"));
    ASSERT_TRUE(fu->writeStringToFile("from a", dir + "/a/x.txt"));
    // x.txt is in both folders, so the order decides and a wins; y.txt is only in b, so the search
    // has to go on past a.
    fu->setSearchPaths({dir + "/a", dir + "/b"});
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), dir + "/a/x.txt");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "from a");
    EXPECT_EQ(fu->getStringFromFile("y.txt"), "only b");
    EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
    EXPECT_TRUE(fu->getDataFromFile("missing.txt").empty());
    EXPECT_FALSE(fu->isFileExist("a"));  // a folder is not a file
    // An absolute path skips the search: the same name looked up by itself would give the copy in
    // a.
    EXPECT_EQ(fu->getStringFromFile(dir + "/b/x.txt"), "from b");

    // A relative path is written into the writable directory; no temp file is left.
    std::vector<uint8_t> bytes = {0, 1, 2, 255};
    // The data starts with a zero byte, so treating it as a C string anywhere on the way would
    // lose it.
    ASSERT_TRUE(fu->writeDataToFile(bytes, "blob.bin"));
    EXPECT_EQ(fu->getWritablePath(), dir + "/data/");
    EXPECT_EQ(fu->getDataFromFile(dir + "/data/blob.bin"), bytes);
    EXPECT_FALSE(fu->isFileExist(dir + "/data/blob.bin.tmp"));
}
