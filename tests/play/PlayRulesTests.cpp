// The arithmetic of level play on plain numbers.
#include <gtest/gtest.h>

#include "play/PlayRules.h"

using namespace PlayRules;

namespace {
// Checks the level rules as plain functions and small state structs, with no engine or scene. The
// three thresholds here feed the score bar, star count and result tests. Much of the work is at
// the edges: a score exactly on a threshold, empty tables, zero widths, a dead boss. The ScoreBar
// and BossState tests depend on call order, because each call changes the state that the next one
// reads.
const int kThresholds[3] = {1000, 2000, 3000};
}

TEST(ScoreBar, FillsEachSegmentFromItsOwnThresholdAndLightsEachStarOnce) {
    ScoreBar bar;
    // The result is a bit mask of the stars newly lit by this call, lowest bit first. At 2500 the
    // first two are reached, and the third segment stands at (2500 - 2000) / 1000 = 50 percent.
    EXPECT_EQ(advanceScoreBar(bar, 2500, kThresholds), 0b011);
    EXPECT_FLOAT_EQ(bar.percent[0], 100.f);
    EXPECT_FLOAT_EQ(bar.percent[1], 100.f);
    EXPECT_FLOAT_EQ(bar.percent[2], 50.f);
    // The same score again, and more, light nothing already lit.
    EXPECT_EQ(advanceScoreBar(bar, 2500, kThresholds), 0);
    EXPECT_EQ(advanceScoreBar(bar, 3000, kThresholds), 0b100);
    EXPECT_EQ(advanceScoreBar(bar, 9000, kThresholds), 0);
}

TEST(ScoreBar, ASegmentWaitsUntilTheScoreIsAboveThePreviousThreshold) {
    ScoreBar bar;
    // Reaching a threshold is enough to light its star, but the next segment starts only above it.
    // At 1500 that segment holds (1500 - 1000) / 1000 = 50 percent and lights nothing.
    EXPECT_EQ(advanceScoreBar(bar, 1000, kThresholds), 0b001);
    EXPECT_FLOAT_EQ(bar.percent[1], 0.f);  // score = s1 is not above s1
    EXPECT_EQ(advanceScoreBar(bar, 1500, kThresholds), 0);
    EXPECT_FLOAT_EQ(bar.percent[1], 50.f);
}

TEST(ScoreBar, DegenerateThresholdsNeitherDivideByZeroNorLightEarly) {
    const int flat[3] = {0, 0, 0};
    ScoreBar bar;
    // The first segment has no earlier threshold to pass, so a score of 0 fills it. The other two
    // need a score above 0, and both light at 1 although their width is zero.
    EXPECT_EQ(advanceScoreBar(bar, 0, flat), 0b001);
    EXPECT_EQ(advanceScoreBar(bar, 1, flat), 0b110);
    for (float p : bar.percent) EXPECT_FLOAT_EQ(p, 100.f);
}

TEST(Stars, CountThresholdsReached) {
    struct Case {
        int score, stars;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {3000, 3}, {99999, 3}};
    for (const Case& c : cases) EXPECT_EQ(starsFor(c.score, kThresholds), c.stars) << c.score;
}

TEST(Score, GrowsWithPositionInStepAndCombo) {
    // The tenth element of the first cascade after a swap (combo 2).
    EXPECT_EQ(elementScore(2, 20, 9, 10), 2 * (20 + 90));
    EXPECT_EQ(elementScore(1, 20, 0, 10), 20);
}

TEST(Energy, RulesBelowAndAboveLevelNine) {
    EXPECT_FALSE(levelGainsEnergy(8));
    EXPECT_TRUE(levelGainsEnergy(9));
    // Three particles of a piece removed in the second step, columns 10 = 2, 11 = 1.
    EXPECT_EQ(3 * energyPerParticle(2, 1, 2), 12);
    EXPECT_EQ(clampEnergy(130, 100), 100);
    EXPECT_EQ(clampEnergy(-4, 100), 0);
    EXPECT_EQ(effectiveEnergyMax(100, 20), 80);
    EXPECT_EQ(effectiveEnergyMax(10, 40), 1);  // a table row never makes the skill free
}

TEST(Energy, QuickFillStepFillsInAboutSixtyFrames) {
    EXPECT_EQ(quickFillStep(0, 30), 1);  // 0.5 raised to 1: 30 frames
    // 600 missing over sixty frames gives 10 a frame; with a single point missing the step is
    // still 1, so filling cannot stall.
    EXPECT_EQ(quickFillStep(0, 600), 10);
    EXPECT_EQ(quickFillStep(599, 600), 1);
    int energy = 0, frames = 0;
    // The step is worked out once from the starting energy and kept; worked out again each frame
    // it would shrink as the gap closes.
    const int step = quickFillStep(energy, 100);
    while (energy < 100) energy += step, ++frames;
    EXPECT_LE(frames, 100);
}

TEST(Boss, AttackKindFollowsRunningSumOfWeights) {
    const std::vector<AttackMode> modes = {{1, 30}, {2, 50}};
    struct Case {
        int r, kind;
    } cases[] = {{0, 1}, {29, 1}, {30, 2}, {79, 2}, {80, 0}, {99, 0}};
    // Kind 1 covers rolls 0 to 29 and kind 2 covers 30 to 79, since 30 + 50 = 80. Rolls from 80 up
    // fall past the table and give 0, no attack, as does an empty table.
    for (const Case& c : cases) EXPECT_EQ(pickAttackKind(modes, c.r), c.kind) << c.r;
    EXPECT_EQ(pickAttackKind({}, 0), 0);
}

TEST(Boss, AttacksEveryIntervalTurns) {
    BossState b;
    b.hp = b.maxHp = 10;
    b.attackInterval = 3;
    b.throwsPerAttack = 2;
    std::vector<int> throws;
    for (int t = 0; t < 7; ++t) throws.push_back(b.takeTurn());
    // takeTurn() returns the number of throws: with an interval of 3, the third and sixth turns
    // attack with 2 each and the others return 0.
    EXPECT_EQ(throws, (std::vector<int>{0, 0, 2, 0, 0, 2, 0}));
    BossState never;
    never.hp = 5;
    // An interval of 0 means the boss never attacks, not that it attacks on every turn.
    never.attackInterval = 0;
    for (int t = 0; t < 5; ++t) EXPECT_EQ(never.takeTurn(), 0);
}

TEST(Boss, ThirdHitOfATurnStunsForTheStunLength) {
    BossState b;
    b.hp = b.maxHp = 10;
    b.attackInterval = 1;
    b.hitsToStun = 3;
    b.stunLength = 2;
    // The hit count belongs to the caller and takeHit() updates it by reference; the caller sets
    // it back to 0 for a new turn.
    int hits = 0;
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::Hurt);
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::Hurt);
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::Stunned);
    EXPECT_TRUE(b.stunned);
    EXPECT_EQ(b.takeTurn(), 0);  // stunned turn 1
    EXPECT_TRUE(b.stunned);
    EXPECT_EQ(b.takeTurn(), 0);  // stunned turn 2 ends the stun
    EXPECT_FALSE(b.stunned);
    // The test sets no throwsPerAttack, so 3 is its default.
    EXPECT_EQ(b.takeTurn(), 3);  // attacks again
}

TEST(Boss, ReachingTheStunHitsAgainWhileStunnedStartsTheStunOver) {
    BossState b;
    b.hp = b.maxHp = 20;
    b.attackInterval = 1;
    b.hitsToStun = 2;
    b.stunLength = 2;
    int hits = 0;
    b.takeHit(hits);
    b.takeHit(hits);
    ASSERT_TRUE(b.stunned);
    EXPECT_EQ(b.takeTurn(), 0);  // one stunned turn spent
    ASSERT_EQ(b.stunCounter, 1);
    hits = 0;  // the next turn
    b.takeHit(hits);
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::Stunned);
    // stunCounter counts stunned turns already spent; the new stun sets it back from 1 to 0, so
    // two full turns follow.
    EXPECT_EQ(b.stunCounter, 0);
    // The full stun length again from here, not the one turn that was left.
    EXPECT_EQ(b.takeTurn(), 0);
    EXPECT_TRUE(b.stunned);
    EXPECT_EQ(b.takeTurn(), 0);
    EXPECT_FALSE(b.stunned);
    EXPECT_EQ(b.takeTurn(), 3);
}

TEST(Boss, LastHitPointKillsAndLaterHitsDoNothing) {
    BossState b;
    b.hp = 1;
    b.maxHp = 12;
    // A single hit would be enough to stun, which shows that the kill is decided first and leaves
    // both the stun and the hit count alone.
    b.hitsToStun = 1;
    int hits = 0;
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::Killed);
    EXPECT_EQ(hits, 0);  // the killing hit is no stun hit
    EXPECT_FALSE(b.stunned);
    EXPECT_EQ(b.takeHit(hits), BossState::Hit::None);
    EXPECT_EQ(b.hp, 0);
    // A boss with no hit points left takes no turn either.
    EXPECT_EQ(b.takeTurn(), 0);
}

TEST(Monster, JumpsOnAndNeverStays) {
    // RandNum(1, 2) is always 1: with two cells it always changes cell.
    EXPECT_EQ(nextMonsterIndex(0, 2, 1), 1);
    // The index wraps round: (1 + 1) mod 2 = 0. Steps from 1 to n - 1 can never come back to the
    // same cell, which the loops below try for 2 to 6 cells.
    EXPECT_EQ(nextMonsterIndex(1, 2, 1), 0);
    for (int n = 2; n <= 6; ++n)
        for (int i = 0; i < n; ++i)
            for (int step = 1; step < n; ++step) EXPECT_NE(nextMonsterIndex(i, n, step), i);
    EXPECT_EQ(nextMonsterIndex(0, 1, 1), 0);  // a single cell: it stays
}

TEST(Witch, WinIsFinalAndSameStateIsIgnored) {
    EXPECT_FALSE(witchAccepts(WITCH_NORMAL, WITCH_NORMAL));
    EXPECT_TRUE(witchAccepts(WITCH_NORMAL, WITCH_SLEEP));
    // Once won, the witch refuses states 0 to 7, her own included.
    for (int s = 0; s <= 7; ++s) EXPECT_FALSE(witchAccepts(WITCH_WIN, s)) << s;
    EXPECT_EQ(witchFollowUp(WITCH_HAPPY_LARGE), WITCH_NORMAL);
    EXPECT_EQ(witchFollowUp(WITCH_JUMP), WITCH_NORMAL);
    // -1 means that no state follows, so the losing pose stays; the combo table below uses -1 for
    // no reaction.
    EXPECT_EQ(witchFollowUp(WITCH_LOSE), -1);
    struct Case {
        int combo, state;
    } cases[] = {{2, -1}, {3, WITCH_HAPPY_LITTLE}, {5, WITCH_HAPPY_LITTLE}, {6, WITCH_HAPPY_LARGE}};
    for (const Case& c : cases) EXPECT_EQ(witchStateForCombo(c.combo), c.state) << c.combo;
}

TEST(Jar, OpensThenClosesBackToStanding) {
    EXPECT_FALSE(jarAccepts(JAR_OPEN1, JAR_OPEN1));
    // The limit of five steps ends the loop even if the jar never gets back to standing.
    int s = JAR_OPEN2, steps = 0;
    while (s != JAR_STAND && steps < 5) s = jarFollowUp(s), ++steps;
    EXPECT_EQ(s, JAR_STAND);
    EXPECT_EQ(steps, 3);  // 2 -> 3 -> 4 -> 0
}

TEST(Result, FirstClearReplaysAndBetterStars) {
    // A best score of 0 marks a level not yet cleared. The first clear adds five lives, even above
    // five (5 + 5 = 10), and opens the next level unless this is the last one. A replay adds only
    // the stars gained: 3 over an earlier 2 takes the total from 6 to 7, and a worse result takes
    // nothing away.
    struct Case {
        const char* what;
        int score, best, total, maxLevel, lives, levelCount;
        int stars, newBest, newTotal, newMax, newLives;
        bool first;
    } cases[] = {
        {"first clear, 2 stars", 2500, 0, 4, 7, 3, 120, 2, 2500, 6, 8, 8, true},
        {"first clear at the last level", 1200, 0, 0, 120, 5, 120, 1, 1200, 1, 120, 10, true},
        {"lower replay", 1500, 2500, 6, 8, 3, 120, 1, 2500, 6, 8, 3, false},
        {"3 stars over 2", 3100, 2500, 6, 8, 3, 120, 3, 3100, 7, 8, 3, false},
        {"equal score", 2500, 2500, 6, 8, 3, 120, 2, 2500, 6, 8, 3, false},
    };
    for (const Case& c : cases) {
        ResultInput in;
        in.score = c.score;
        for (int k = 0; k < 3; ++k) in.thresholds[k] = kThresholds[k];
        // No earlier star count is passed in; it follows from the best score and the thresholds,
        // so 2500 stands for 2 stars.
        in.bestScore = c.best;
        in.totalStars = c.total;
        in.maxLevel = c.maxLevel;
        in.lives = c.lives;
        in.levelCount = c.levelCount;
        const ResultOutput out = recordWin(in);
        EXPECT_EQ(out.stars, c.stars) << c.what;
        EXPECT_EQ(out.bestScore, c.newBest) << c.what;
        EXPECT_EQ(out.totalStars, c.newTotal) << c.what;
        EXPECT_EQ(out.maxLevel, c.newMax) << c.what;
        EXPECT_EQ(out.lives, c.newLives) << c.what;
        EXPECT_EQ(out.firstClear, c.first) << c.what;
    }
}
