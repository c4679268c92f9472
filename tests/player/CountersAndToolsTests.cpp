/*
 * Pins down how the guarded counters in CProtectNum and the stateless-looking helpers in CTools
 * treat their edge cases. The counter tests share one singleton, so their fixture empties it
 * before each test. The helper tests run tables of inputs and expected results through the
 * functions. Those that draw random numbers seed the shared generator first, so a failure can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "player/CProtectNum.h"
#include "player/CTools.h"

namespace {

class Counters : public ::testing::Test {
protected:
    void SetUp() override { CProtectNum::sharedProtectNum()->clearAll(); }
    CProtectNum* pn = CProtectNum::sharedProtectNum();
};

// Results below zero are stored as 0: moves go 0 - 1 to 0, and energy, with no earlier value, goes
// 0 - 3 to 0.
TEST_F(Counters, ChangeNumNeverStoresANegativeValue) {
    pn->SaveNum(NUM_MOVES, 0);
    pn->changeNum(NUM_MOVES, -1);
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 0);
    pn->changeNum(NUM_SCORE, 25);  // never saved: starts from 0
    EXPECT_EQ(pn->GetNum(NUM_SCORE), 25);
    pn->changeNum(NUM_ENERGY, -3);
    EXPECT_EQ(pn->GetNum(NUM_ENERGY), 0);
    EXPECT_EQ(pn->GetNum(NUM_BOSS_HITS), 0);  // never saved
}

TEST_F(Counters, SavingATagTwiceKeepsOneEntry) {
    pn->SaveNum(NUM_LEVEL, 3);
    pn->SaveNum(NUM_LEVEL, 4);
    EXPECT_EQ(pn->GetNum(NUM_LEVEL), 4);
    *pn->plainCopyForTesting(NUM_LEVEL) = 99;  // only one copy to change
    EXPECT_EQ(pn->GetNum(NUM_LEVEL), 4);
}

TEST_F(Counters, AChangedPlainCopyIsRestoredFromTheGuardedOne) {
    pn->SaveNum(NUM_SCORE, 1500);
    pn->SaveNum(NUM_MOVES, 12);
    *pn->plainCopyForTesting(NUM_MOVES) = 999;
    // The read must give 12, not 999, and must leave the score's entry alone. The change that
    // follows then works from the restored value: 12 - 1 = 11.
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 12);
    EXPECT_EQ(pn->GetNum(NUM_SCORE), 1500);
    pn->changeNum(NUM_MOVES, -1);
    EXPECT_EQ(pn->GetNum(NUM_MOVES), 11);
}

TEST(Tools, ChangeNumGroupsDigitsByThree) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"7", "7"}, {"999", "999"}, {"1000", "1:000"}, {"123456", "123:456"}, {"1234567", "1:234:567"},
    };
    // Each case runs through both overloads: one returns a new string, the other rewrites the
    // caller's buffer and needs room for the added colons.
    for (const auto& c : cases) {
        EXPECT_EQ(CTools::changeNum(std::string(c.in)), c.out);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        CTools::changeNum(buf, sizeof buf);
        EXPECT_STREQ(buf, c.out);
    }
    char small[6] = "12345";  // "12:345" needs 7 bytes
    // When the grouped text does not fit, the buffer keeps its old text whole instead of a cut-off
    // result.
    CTools::changeNum(small, sizeof small);
    EXPECT_STREQ(small, "12345");
}

// Empty pieces at the start or in the middle are kept, so field positions stay put: "a||b" gives
// three pieces, "a|b|" only two.
TEST(Tools, SplittingDropsOnlyATrailingEmptyPiece) {
    const struct {
        std::string text;
        char delim;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", '|', {}},
        {"a|b|", '|', {"a", "b"}},
        {"a||b", '|', {"a", "", "b"}},
        {"|a", '|', {"", "a"}},
        {"2,101,303", ',', {"2", "101", "303"}},
        {"1:2", ':', {"1", "2"}},
        {"x;y;", ';', {"x", "y"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        switch (c.delim) {
            case '|': CTools::parseStringWithComma(c.text, out); break;
            case ',': CTools::parseStringWithDouhao(c.text, out); break;
            case ':': CTools::parseStringWithMaohao(c.text, out); break;
            default: CTools::parseStringWithFenhao(c.text, out); break;
        }
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

TEST(Tools, RandNumStaysInItsRange) {
    eng::Random::getInstance()->seed(7);
    // The upper bound is excluded: 1 and 7 give 1 to 6. With the bounds reversed, 5 and 2, the
    // span of 3 counts up from the first: 5 to 7.
    const struct { int a, b, lo, hi; } cases[] = {{1, 7, 1, 6}, {4, 10, 4, 9}, {0, 2, 0, 1}, {5, 2, 5, 7}};
    for (const auto& c : cases) {
        bool seenLo = false, seenHi = false;
        for (int i = 0; i < 400; ++i) {
            const int v = CTools::RandNum(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seenLo |= v == c.lo;
            seenHi |= v == c.hi;
        }
        EXPECT_TRUE(seenLo && seenHi) << c.a << "," << c.b;
    }
    EXPECT_EQ(CTools::RandNum(3, 3), 3);  // refused, not a division by zero
}

TEST(Tools, RandomVecIsAPermutationAndFollowsTheSeed) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    eng::Random::getInstance()->seed(42);
    CTools::randomVec(a);
    // Seeding again restarts the sequence; without it the second shuffle would go on from where
    // the first stopped.
    eng::Random::getInstance()->seed(42);
    CTools::randomVec(b);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Tools, ColourTable) {
    EXPECT_EQ(CTools::getColor3B(1), eng::Color3B(255, 158, 28));
    EXPECT_EQ(CTools::getColor3B(5), eng::Color3B(28, 160, 214));
    EXPECT_EQ(CTools::getColor3B(0), eng::Color3B(255, 255, 255));
    EXPECT_EQ(CTools::getColor3B(7), eng::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(CTools::getColor4F(6).r, 0.9f);
}

}  // namespace
