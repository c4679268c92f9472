// The rules under the reward pages: the wheel's table, draw and timing, the
// sign-in streak over simulated days, the day's tasks and the milestones,
// and what damaged stored values turn into.
#include <cmath>
#include <cstdio>

#include "RewardFixture.h"
#include "models/DataInputStreamEx.h"
#include "player/eUserDataTag.h"

using namespace rewardtest;

// Pins the reward rules by calling the functions in rewards:: and comparing what they return and
// what they leave in the stored user values. The wheel and weekly sign-in tables are checked as
// plain functions of an index. The remaining tests run on the RewardTest fixture, where setUser
// plants a state, setDay or comeBack moves the simulated date, and user reads the result back.
// Order matters in those tests: a claim changes the stored values that the next question is judged
// by, so eligibility is asked first and recorded after.
TEST(WheelRules, TierOfEachDrawAndPrizeOfEachTile) {
    // Both ends of each band are listed: 0 to 53 is 54 values, 54 to 83 is 30, 84 to 98 is 15, and
    // 99 stands alone. These widths are the percentages the distribution test expects.
    const struct { int u, tier; } tiers[] = {{0, 0}, {53, 0}, {54, 1}, {83, 1}, {84, 2}, {98, 2}, {99, 3}};
    for (const auto& c : tiers) EXPECT_EQ(rewards::wheelTier(c.u), c.tier) << c.u;

    // The last two rows lie just outside tiles 0 to 18 and must give kind -1 with count 0, the "no
    // reward" answer that refused claims also return.
    const struct {
        int index, kind, count;
    } prizes[] = {{0, 6, 1},   {1, 2, 1},  {2, 5, 1},  {3, 4, 1},   {4, 3, 1},   {5, 0, 5},   {6, 6, 2},  {10, 3, 2},
                  {11, 0, 10}, {12, 6, 3}, {16, 3, 3}, {17, 0, 20}, {18, 0, 50}, {-1, -1, 0}, {19, -1, 0}};
    for (const auto& c : prizes) {
        const rewards::Reward r = rewards::wheelPrize(c.index);
        EXPECT_EQ(r.kind, c.kind) << c.index;
        EXPECT_EQ(r.count, c.count) << c.index;
    }
}

TEST(WheelRules, TierDistributionOverAHundredThousandSeededDraws) {
    // A fixed seed makes the draws repeatable, so a failure points to changed code and not to an
    // unlucky run.
    eng::Random::getInstance()->seed(20261224);
    int tier[4] = {0, 0, 0, 0};
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const int index = rewards::drawWheelIndex();
        // ASSERT leaves the test at once, which keeps a bad index from reaching the four-element
        // array below: a draw of 24 would write to tier[4].
        ASSERT_GE(index, 0);
        ASSERT_LT(index, rewards::kWheelPrizes);
        // Tiles lie six to a tier: 5 / 6 = 0, 6 / 6 = 1, 17 / 6 = 2. Tile 18 is the single tile of
        // tier 3.
        ++tier[index == 18 ? 3 : index / 6];
    }
    const double expected[4] = {54, 30, 15, 1};
    // For the 54 % tier the standard deviation over 100000 draws is about 0.16 points, so 0.5
    // allows roughly three of them. A much smaller n would need a wider tolerance.
    for (int t = 0; t < 4; ++t) EXPECT_NEAR(100.0 * tier[t] / n, expected[t], 0.5) << "tier " << t;
    std::printf("wheel tiers over %d seeded draws: %.2f %% %.2f %% %.2f %% %.2f %%\n", n, 100.0 * tier[0] / n,
                100.0 * tier[1] / n, 100.0 * tier[2] / n, 100.0 * tier[3] / n);
}

TEST(WheelRules, MovesFallToATenthOfASecondAndRiseAgainInSevenSecondsAndAHalfTenth) {
    double total = 0;
    for (int i = 0; i < rewards::kWheelMoves; ++i) {
        const float d = rewards::wheelMoveDuration(i);
        // Move 10 is the turning point and the shortest move. Both comparisons are strict, so two
        // equal neighbouring durations fail as well.
        if (i > 0 && i <= 10) EXPECT_LT(d, rewards::wheelMoveDuration(i - 1)) << i;
        if (i > 10) EXPECT_GT(d, rewards::wheelMoveDuration(i - 1)) << i;
        total += d;
    }
    EXPECT_NEAR(rewards::wheelMoveDuration(0), 0.20f, 1e-5);
    EXPECT_NEAR(rewards::wheelMoveDuration(10), 0.10f, 1e-5);
    EXPECT_NEAR(rewards::wheelMoveDuration(34), 0.34f, 1e-5);
    // Steps of 0.01 s fit all four figures: moves 0 to 10 average 0.15 and take 1.65 s, moves 11
    // to 34 average 0.225 and take 5.40 s, together 7.05 s. Changing a duration or the number of
    // moves shifts this sum.
    EXPECT_NEAR(total, 7.05, 1e-4);
}

TEST(SignInRules, RewardsOfTheWeekWrapAfterTheSeventhDay) {
    // Day 8 must pay what day 1 pays, while day 0, which means nothing to claim, must give no
    // reward and not wrap to day 7.
    const struct {
        int day, kind, count;
    } cases[] = {{1, 2, 1}, {2, 0, 3}, {3, 0, 5}, {4, 3, 1}, {5, 0, 10}, {6, 6, 1}, {7, 0, 20}, {8, 2, 1}, {0, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(rewards::signInReward(c.day).kind, c.kind) << c.day;
        EXPECT_EQ(rewards::signInReward(c.day).count, c.count) << c.day;
    }
}

using SignInDays = RewardTest;

// Claims on a sequence of days: each visit's day to claim, before claiming.
TEST_F(SignInDays, StreakOverSameDayNextDayAGapAndANewMonth) {
    struct Visit {
        int y, m, d, expectDay;
        bool claim;
    };
    const Visit visits[] = {
        {2026, 3, 10, 1, true},                           // never claimed: day 1
        {2026, 3, 10, 0, false},                          // same day again: nothing to claim
        {2026, 3, 11, 2, true},                           // next day
        {2026, 3, 12, 3, true},  {2026, 3, 14, 1, true},  // a day missed
        {2026, 3, 15, 2, true},  {2026, 3, 31, 1, true},  // gap
        {2026, 4, 1, 1, true},                            // the next day, but a new month
        {2027, 4, 2, 1, false},                           // same date a year later
    };
    // Each row is judged against the last recorded claim, so the rows can't be reordered. The
    // claim of 14 March restarts the streak at 1, which is why 15 March expects 2.
    for (const Visit& v : visits) {
        setDay(v.y, v.m, v.d);
        const int day = rewards::signInDayToClaim();
        EXPECT_EQ(day, v.expectDay) << v.y << "-" << v.m << "-" << v.d;
        // A day of 0 must not be recorded, as it would overwrite the streak that the following
        // rows build on.
        if (v.claim && day > 0) rewards::recordSignIn(day);
    }
}

TEST_F(SignInDays, TheDayAfterDaySevenIsDayOneAndIsStoredAsSuch) {
    for (int d = 1; d <= 7; ++d) {
        setDay(2026, 3, d);
        ASSERT_EQ(rewards::signInDayToClaim(), d);
        rewards::recordSignIn(d);
    }
    setDay(2026, 3, 8);
    EXPECT_EQ(rewards::signInDayToClaim(), 1);
    rewards::recordSignIn(1);
    // The stored day wraps along with the reward: it is 1 here, not 8, and the next day therefore
    // continues with 2.
    EXPECT_EQ(user(UD_CONTINUE_DAY), 1);
    setDay(2026, 3, 9);
    EXPECT_EQ(rewards::signInDayToClaim(), 2);
}

TEST_F(SignInDays, ADamagedStreakRestartsAtDayOne) {
    setDay(2026, 3, 10);
    // This claim makes 11 March a true next day. A sound streak would offer day 2 there, so the 1
    // expected below comes from the damaged value and not from a gap.
    rewards::recordSignIn(1);
    for (int damaged : {9, 1000, -4}) {
        setUser(UD_CONTINUE_DAY, damaged);
        setDay(2026, 3, 11);
        EXPECT_EQ(rewards::signInDayToClaim(), 1) << damaged;
        EXPECT_GE(rewards::signInMarks(), 0);
        EXPECT_LE(rewards::signInMarks(), 7);
        setDay(2026, 3, 10);
    }
}

using TaskRules = RewardTest;

namespace {

// The day's tasks as the pages read them: task 2 never task 1, task 3 a win task.
void expectSoundTasks(const char* when) {
    // The first two slots draw from kinds 0 to 5 and the third from 6 to 8. The ranges don't
    // overlap, so comparing k2 with k1 is enough to make all three differ, which matters because
    // progress is stored by kind, not by slot.
    const int k1 = rewards::taskKindIfValid(0), k2 = rewards::taskKindIfValid(1), k3 = rewards::taskKindIfValid(2);
    EXPECT_TRUE(k1 >= 0 && k1 <= 5) << when;
    EXPECT_TRUE(k2 >= 0 && k2 <= 5 && k2 != k1) << when;
    EXPECT_TRUE(k3 >= 6 && k3 <= 8) << when;
}

}  // namespace

// The game left and resumed through the time system on the engine clock:
// what the tasks, the spins and the sign-in show on each return.
TEST_F(TaskRules, TasksSpinsAndSignInOverSimulatedDays) {
    expectSoundTasks("first start");
    const int k1 = user(UD_TASK_1);
    EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + k1), 0);
    // The 7 and the 4 are markers: they must survive a return on the same day, and give way to 0
    // and 10 on the next one.
    setUser(UD_TASK_PROGRESS_BASE + k1, 7);
    setUser(UD_TURNTABLE_LEFT, 4);
    ASSERT_EQ(rewards::signInDayToClaim(), 1);
    rewards::recordSignIn(1);

    comeBack(2026, 3, 10, 18);  // later the same day: nothing new
    EXPECT_EQ(user(UD_TASK_1), k1);
    EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + k1), 7);
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 4);
    EXPECT_EQ(rewards::signInDayToClaim(), 0);

    comeBack(2026, 3, 11, 9);  // the next day
    expectSoundTasks("next day");
    // The inner read turns a slot into its kind, the outer one fetches that kind's progress.
    // Adding the slot to UD_TASK_1 relies on the three task tags being adjacent.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + user(UD_TASK_1 + slot)), 0);
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 10);
    EXPECT_EQ(user(UD_LOGIN_REWARD_READY), 1);
    ASSERT_EQ(rewards::signInDayToClaim(), 2);
    rewards::recordSignIn(2);

    comeBack(2026, 3, 14, 9);  // two days missed
    expectSoundTasks("after a gap");
    EXPECT_EQ(rewards::signInDayToClaim(), 1);
    rewards::recordSignIn(1);

    comeBack(2026, 4, 1, 9);  // a new month, whatever the streak
    expectSoundTasks("new month");
    EXPECT_EQ(user(UD_TURNTABLE_LEFT), 10);
    EXPECT_EQ(rewards::signInDayToClaim(), 1);

    // Every day of two months draws sound tasks.
    for (int month = 5; month <= 6; ++month)
        for (int day = 1; day <= 28; ++day) {
            // That makes 56 returns. A faulty draw that repeats task 1 only now and then could
            // slip through a single day's check.
            comeBack(2026, month, day, 10);
            expectSoundTasks("a day of May or June");
        }
}

TEST_F(TaskRules, ClaimableAtExactlyTheTargetClaimedOnceAndTaskThreeAlwaysPaysGems) {
    setUser(UD_TASK_1, 1);
    setUser(UD_TASK_2, 3);
    setUser(UD_TASK_3, 7);
    const int target = rewards::taskTarget(1);
    ASSERT_GT(target, 0);
    // One short of the target must refuse the claim, and the target itself must allow it, which
    // fixes the comparison as "at least".
    setUser(UD_TASK_PROGRESS_BASE + 1, target - 1);
    EXPECT_FALSE(rewards::taskClaimable(0));
    EXPECT_EQ(rewards::claimTask(0).kind, -1);
    setUser(UD_TASK_PROGRESS_BASE + 1, target);
    EXPECT_TRUE(rewards::taskClaimable(0));
    const rewards::Reward r = rewards::claimTask(0);
    EXPECT_GE(r.kind, 0);
    // The claimed marker replaces the progress under the same key, so the second claim below is
    // refused without any separate flag.
    EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + 1), rewards::kClaimed);
    EXPECT_FALSE(rewards::taskClaimable(0));
    EXPECT_EQ(rewards::claimTask(0).kind, -1);
    // Kind 1's entry pays a free swap; as the third task it pays gems.
    const KITE_GAME_LIB::Achievement* a = KITE_GAME_LIB::AchievementEngine::getInstance()->getAchieve(1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rewards.front().first, 5);
    EXPECT_EQ(rewards::taskReward(0, 1).kind, 5);
    // Slots count from 0, so 2 is the third task. Kind 1 is never drawn there, but it shows the
    // rule clearly: the kind changes from 5 to 0 and the count stays.
    EXPECT_EQ(rewards::taskReward(2, 1).kind, 0);
    EXPECT_EQ(rewards::taskReward(2, 1).count, a->rewards.front().second);
}

TEST_F(TaskRules, DamagedKindsAndProgressBecomeFreshTasksThatPayNothing) {
    struct Case {
        int k1, k2, k3;
    };
    const Case cases[] = {{12, 3, 7}, {-5, 0, 6}, {2, 2, 8}, {4, 9, 7}, {1, 2, 3}, {0, 1, 42}, {99, 99, -99}};
    for (const Case& c : cases) {
        setUser(UD_TASK_1, c.k1);
        setUser(UD_TASK_2, c.k2);
        setUser(UD_TASK_3, c.k3);
        // Every kind gets plenty of progress, including the one a repair may pick. Unless the
        // repair clears the new kind's progress, the fresh task could be claimed at once.
        for (int k = 0; k < 9; ++k) setUser(UD_TASK_PROGRESS_BASE + k, 1000);
        const int k1 = rewards::taskKind(0), k2 = rewards::taskKind(1), k3 = rewards::taskKind(2);
        EXPECT_TRUE(k1 >= 0 && k1 <= 5) << c.k1;
        EXPECT_TRUE(k2 >= 0 && k2 <= 5 && k2 != k1) << c.k2;
        EXPECT_TRUE(k3 >= 6 && k3 <= 8) << c.k3;
        // For {12, 3, 7} this gives true, false, false: slot 0 is redrawn and must avoid kind 3,
        // while the other two stay claimable. For {2, 2, 8} the second slot counts as the damaged
        // one, and the first keeps its kind.
        const bool bad[3] = {c.k1 < 0 || c.k1 > 5, c.k2 < 0 || c.k2 > 5 || c.k2 == c.k1, c.k3 < 6 || c.k3 > 8};
        const int kinds[3] = {k1, k2, k3};
        for (int s = 0; s < 3; ++s) {
            // The repair has to be written back, not just returned, or a later read could see
            // another kind.
            EXPECT_EQ(user(UD_TASK_1 + s), kinds[s]);
            // A repaired task starts from nothing; a sound one keeps its progress.
            EXPECT_EQ(rewards::taskClaimable(s), !bad[s])
                << "slot " << s << " case " << c.k1 << "," << c.k2 << "," << c.k3;
        }
    }
    setUser(UD_TASK_PROGRESS_BASE + 4, -7);
    EXPECT_EQ(rewards::taskProgress(4), 0);
    EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + 4), 0);
    // The argument is a kind, not a progress value. Kinds run from 0 to 8, so 9 is the first past
    // the end and reads as 0.
    EXPECT_EQ(rewards::taskProgress(rewards::kClaimed), 0);
    EXPECT_EQ(rewards::taskProgress(9), 0);
}

using MilestoneRules = RewardTest;

TEST_F(MilestoneRules, AMilestoneOutsideNineToSixteenIsClampedAndPaysNothingExtra) {
    // Milestones 9 to 15 can be claimed, and 16 is the state after the last one. Reading the
    // milestone also stores the clamped value.
    const struct { int stored, clamped; } cases[] = {{9, 9}, {16, 16}, {3, 9}, {-1, 9}, {17, 16}, {4000, 16}};
    for (const auto& c : cases) {
        setUser(UD_STAR_REWARD_ID, c.stored);
        EXPECT_EQ(rewards::starMilestone(), c.clamped) << c.stored;
        EXPECT_EQ(user(UD_STAR_REWARD_ID), c.clamped);
    }
    setUser(UD_TOTAL_STARS, 100000);
    // With stars in plenty, only the clamp to 16 can refuse the claim. Falling back to a lower
    // milestone would pay rewards a second time.
    setUser(UD_STAR_REWARD_ID, 200);
    EXPECT_FALSE(rewards::milestoneClaimable());
    EXPECT_EQ(rewards::claimMilestone().kind, -1);
    EXPECT_EQ(user(UD_STAR_REWARD_ID), 16);
}

TEST_F(MilestoneRules, WalkingThroughTheSevenMilestones) {
    setUser(UD_TOTAL_STARS, 100000);
    for (int id = 9; id <= 15; ++id) {
        ASSERT_TRUE(rewards::milestoneClaimable()) << id;
        EXPECT_EQ(rewards::claimMilestone().kind, rewards::milestoneReward(id).kind);
        EXPECT_EQ(user(UD_STAR_REWARD_ID), id + 1);
    }
    EXPECT_FALSE(rewards::milestoneClaimable());
}

// The starter pack's table, as a normal player meets it.
TEST_F(MilestoneRules, TheFirstMilestoneAndTheDailyTasksAreWithinReachOfANewPlayer) {
    // One star for every one of the first ten levels reaches the first milestone.
    EXPECT_LE(rewards::milestoneTarget(9), 10);
    for (int id = 10; id <= 15; ++id) EXPECT_GT(rewards::milestoneTarget(id), rewards::milestoneTarget(id - 1));
    for (int k = 0; k < 9; ++k) {
        // A task is claimable once progress reaches its target, so a target of 0 would be met
        // before the player did anything.
        EXPECT_GT(rewards::taskTarget(k), 0) << k;
        const rewards::Reward r = rewards::taskReward(0, k);
        EXPECT_TRUE(r.kind == 0 || r.kind == 5) << k;
    }
}

using ShortTable = RewardTest;

TEST_F(ShortTable, EntriesThePagesNeedButTheTableLacksAreNeverClaimable) {
    std::vector<uint8_t> bytes = eng::FileUtils::getInstance()->getDataFromFile("res/achieves.bin");
    ASSERT_GT(bytes.size(), 2u);
    // The first two bytes are the entry count, high byte first: 0 * 256 + 5 = 5. The size check
    // above keeps both writes inside the buffer.
    bytes[0] = 0;
    bytes[1] = 5;  // only kinds 0..4
    KITE_GAME_LIB::DataInputStreamEx in(bytes, "short achieves");
    // The engine is a shared instance, so the short table replaces the full one for the calls that
    // follow.
    KITE_GAME_LIB::AchievementEngine::getInstance()->read(in);
    ASSERT_EQ(KITE_GAME_LIB::AchievementEngine::getInstance()->getAchieveCount(), 5);
    setUser(UD_TASK_1, 0);
    // Kinds 5 and 6 are valid for their slots, so they are not redrawn. With progress at 1000, the
    // missing table entry is the one reason left to refuse them.
    setUser(UD_TASK_2, 5);
    setUser(UD_TASK_3, 6);
    for (int k = 0; k < 9; ++k) setUser(UD_TASK_PROGRESS_BASE + k, 1000);
    EXPECT_TRUE(rewards::taskClaimable(0));
    EXPECT_FALSE(rewards::taskClaimable(1));
    EXPECT_FALSE(rewards::taskClaimable(2));
    EXPECT_EQ(rewards::claimTask(2).kind, -1);
    // A refused claim must leave the progress alone and not mark the task as claimed.
    EXPECT_EQ(user(UD_TASK_PROGRESS_BASE + 6), 1000);
    setUser(UD_TOTAL_STARS, 100000);
    EXPECT_FALSE(rewards::milestoneClaimable());
    EXPECT_EQ(rewards::claimMilestone().kind, -1);
    EXPECT_EQ(user(UD_STAR_REWARD_ID), 9);
}

TEST_F(TaskRules, CreditingGoesToTheKindsKeyAndOnlyForRealKinds) {
    // Kinds 2 to 6 map to UD_TOOL_BASE + kind - 2, so kind 5 lands on + 3. Kind 1 has no key and
    // is refused below, together with 7 and -1.
    const struct {
        int kind, key;
    } cases[] = {{0, UD_DIAMOND},       {2, UD_TOOL_BASE + 0}, {3, UD_TOOL_BASE + 1},
                 {4, UD_TOOL_BASE + 2}, {5, UD_TOOL_BASE + 3}, {6, UD_TOOL_BASE + 4}};
    for (const auto& c : cases) {
        const int before = user(c.key);
        EXPECT_TRUE(rewards::creditReward(c.kind, 4));
        EXPECT_EQ(user(c.key), before + 4) << c.kind;
    }
    const int gems = user(UD_DIAMOND);
    for (int bad : {1, 7, -1}) EXPECT_FALSE(rewards::creditReward(bad, 3));
    // Zero and negative counts are refused even for a real kind, so a credit can't lower a
    // balance.
    EXPECT_FALSE(rewards::creditReward(0, 0));
    EXPECT_FALSE(rewards::creditReward(0, -5));
    EXPECT_EQ(user(UD_DIAMOND), gems);
}
