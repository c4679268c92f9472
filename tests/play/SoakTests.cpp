// Long random play over many seeds and every level of the starter pack,
// boosters included: after every turn the gate reopens or the level ends,
// and the board's invariants hold. For a longer run, TILEGAME_SOAK_SEEDS
// sets the seeds per level (30) and TILEGAME_SOAK_MOVES the moves per run
// (60); TILEGAME_SOAK_SEED replays one seed.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "LevelHarness.h"
#include "engine/base/Random.h"
#include "pages/level/LeaveLevel.h"
#include "pages/results/CompletePage.h"
#include "pages/results/FailedPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/results/WinPage.h"

using namespace playtest;

namespace {

int soakMoves() {
    if (const char* v = std::getenv("TILEGAME_SOAK_MOVES")) return std::max(1, std::atoi(v));
    return 60;
}

// The test's own dice, apart from the game's random source.
struct Dice {
    explicit Dice(unsigned seed) : state(seed * 2654435761u + 1u) {}
    unsigned next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % unsigned(n)); }
    unsigned state;
};

struct Turn {
    std::string what;
    int movesBefore = 0;
    int allowedRise = 0;
};

}  // namespace

class Soak : public ::testing::TestWithParam<int> {};
class SoakOnPage : public ::testing::TestWithParam<int> {};

namespace {
void soak(int level, bool onPage, unsigned defaultSeeds);
}

TEST_P(Soak, RandomPlayNeverSticksAndKeepsTheBoardConsistent) { soak(GetParam(), false, 30u); }

// The same through the in-level page: its touch handling, its buttons and
// the revive page in the way of the board.
TEST_P(SoakOnPage, RandomPlayThroughThePageNeverSticks) { soak(GetParam(), true, 4u); }

namespace {
void soak(int level, bool onPage, unsigned defaultSeeds) {
    const int movesPerRun = soakMoves();
    int totalMoves = 0, wins = 0, losses = 0;
    const unsigned firstSeed =
        std::getenv("TILEGAME_SOAK_SEED") ? unsigned(std::atoi(std::getenv("TILEGAME_SOAK_SEED"))) : 1u;
    const unsigned seeds = std::getenv("TILEGAME_SOAK_SEEDS")
                               ? unsigned(std::max(1, std::atoi(std::getenv("TILEGAME_SOAK_SEEDS"))))
                               : defaultSeeds;
    const unsigned lastSeed = std::getenv("TILEGAME_SOAK_SEED") ? firstSeed : seeds;
    for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) {
        LevelHarness h;
        h.withPage = onPage;
        Dice dice(seed * 31 + unsigned(level));
        h.start(level, seed, [&] {
            // Random play: the tutorial would only let its own moves through
            // (its own soak is in TutorialTests).
            PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0);
            // Some runs open with every pre-level item.
            if (seed % 2 == 0)
                for (int k = 0; k < 3; ++k) CFileManager::sharedFileManager()->m_beforeTools[k] = 1;
        });
        ASSERT_TRUE(h.ready()) << "level " << level << " seed " << seed << " never became playable";
        int revives = 0;
        std::vector<Move> clearing, idle;
        for (int n = 0; n < movesPerRun; ++n) {
            if (h.layer()->isFinished()) break;
            if (h.reviveWaiting()) {
                if (revives++ < 1) {
                    const int before = h.num(NUM_MOVES);
                    if (onPage) {
                        // The revive page's item button, as a player would.
                        PlayServices::saveUser(UD_TOOL_BASE + 4, 1);
                        for (int i = 0; i < 120 && !h.top<KITE_GAME_LIB::FuhuoPage>(); ++i) h.frames(1);
                        KITE_GAME_LIB::FuhuoPage* revive = h.top<KITE_GAME_LIB::FuhuoPage>();
                        ASSERT_NE(revive, nullptr) << "level " << level << ": no revive page";
                        h.frames(30);
                        revive->setTouchArea(1, 3);  // it offers the item it was shown with
                        h.touchDown(h.blockCentreOf(revive, 3));
                        h.touchUp(h.blockCentreOf(revive, 3));
                        ASSERT_FALSE(h.reviveWaiting()) << "level " << level << ": the item button did not revive";
                    } else {
                        h.layer()->fuhuo();
                    }
                    ASSERT_TRUE(h.settle()) << "revive did not settle";
                    h.frames(70);  // the five moves come one by one
                    ASSERT_EQ(h.num(NUM_MOVES), before + 5);
                    continue;
                }
                ++losses;
                break;
            }
            ASSERT_TRUE(h.idle()) << "level " << level << " seed " << seed << ": not idle before a move";
            Turn turn;
            turn.movesBefore = h.num(NUM_MOVES);
            const int roll = dice.below(100);
            h.classifySwaps(clearing, idle);
            if (roll < 8) {
                // A booster: stock given so the page would allow it.
                const int id = dice.below(5);
                PlayServices::saveUser(UD_TOOL_BASE + id, 1);
                turn.what = "booster " + std::to_string(id);
                if (id == 4) turn.allowedRise = 5;
                h.layer()->toolsTouchEvent(nullptr, id);
                if (id == 0 || id == 2) {
                    h.tap(1 + dice.below(9), 1 + dice.below(9));
                    if (h.layer()->getToolMode() != 0) h.layer()->toolsTouchEvent(nullptr, id);  // cancel
                } else if (id == 3 && !clearing.empty()) {
                    const Move m = clearing[size_t(dice.below(int(clearing.size())))];
                    h.swap(m);
                } else if (id == 3) {
                    h.layer()->toolsTouchEvent(nullptr, id);  // nothing to swap: cancel
                }
            } else if (roll < 14 && !idle.empty()) {
                const Move m = idle[size_t(dice.below(int(idle.size())))];
                turn.what = "idle swap";
                h.swap(m);
            } else if (!clearing.empty()) {
                const Move m = clearing[size_t(dice.below(int(clearing.size())))];
                std::ostringstream os;
                os << "swap " << m.r1 << "," << m.c1 << "-" << m.r2 << "," << m.c2;
                turn.what = os.str();
                h.swap(m);
            } else {
                turn.what = "tap";
                h.tap(1 + dice.below(9), 1 + dice.below(9));
            }
            ++totalMoves;
            // A few frames so the turn has started before waiting for its end.
            h.frames(2);
            ASSERT_TRUE(h.settle()) << "level " << level << " seed " << seed << " stuck after " << turn.what
                                    << " (phase " << h.layer()->getPhase() << ", pending "
                                    << h.layer()->getPendingPhase() << ", gate " << h.layer()->isGateOpen()
                                    << ", effect busy " << h.layer()->isEffectBusy() << ", end "
                                    << h.layer()->getEndState() << ", busy:" << h.describeBusy() << ")";
            if (h.layer()->getEndState() != 0) {
                // The win runs to its result on its own.
                ASSERT_TRUE(h.finish()) << "level " << level << " seed " << seed
                                        << ": the win never reached its result;" << h.describeBusy();
                if (!onPage) ASSERT_EQ(h.page()->completePages, 1);
                ++wins;
                break;
            }
            if (h.reviveWaiting()) continue;
            const std::string broken = h.checkInvariants();
            ASSERT_TRUE(broken.empty()) << "level " << level << " seed " << seed << " after " << turn.what << ": "
                                        << broken;
            ASSERT_LE(h.num(NUM_MOVES), turn.movesBefore + turn.allowedRise) << "moves rose after " << turn.what;
            ASSERT_EQ(h.layer()->getToolMode() != 0, false) << "a booster stayed chosen after " << turn.what;
        }
    }
    std::printf("level %d: %d moves, %d wins, %d losses\n", level, totalMoves, wins, losses);
    ::testing::Test::RecordProperty("moves", totalMoves);
    ::testing::Test::RecordProperty("wins", wins);
    ::testing::Test::RecordProperty("losses", losses);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(StarterPack, Soak, ::testing::Range(1, 18));
INSTANTIATE_TEST_SUITE_P(StarterPack, SoakOnPage, ::testing::Range(1, 18));

// Every level of the pack can be won and can be lost. Winning with this
// plain player is checked on the hand-made levels (1 to 17); the generated
// ones are tuned against the play bot, and tests/levels has the bot win each.
class HandMadeLevel : public ::testing::TestWithParam<int> {};
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(HandMadeLevel, CanBeWon) {
    const int level = GetParam();
    bool won = false;
    // This player wins the hardest hand-made levels (14) in about one game of
    // ten, so one seed more or less in the random stream decides six tries.
    for (unsigned seed = 1; seed <= 12 && !won; ++seed) {
        LevelHarness h;
        h.start(level, seed, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0); });
        ASSERT_TRUE(h.ready());
        std::vector<Move> clearing, idle;
        for (int n = 0; n < 200 && !h.layer()->isFinished(); ++n) {
            if (h.reviveWaiting()) break;
            h.classifySwaps(clearing, idle);
            if (clearing.empty()) break;
            h.swap(clearing[size_t(n * 7 % int(clearing.size()))]);
            h.frames(2);
            ASSERT_TRUE(h.settle());
            if (h.layer()->getEndState() != 0) ASSERT_TRUE(h.finish());
        }
        won = h.layer()->isFinished() && h.page()->completePages == 1;
    }
    EXPECT_TRUE(won) << "level " << level << " was not won in 12 tries";
}

TEST_P(EveryLevel, CanBeLost) {
    const int level = GetParam();
    bool lost = false;
    for (unsigned seed = 90; seed < 96 && !lost; ++seed) {
        LevelHarness h;
        h.start(level, seed, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0); });
        ASSERT_TRUE(h.ready());
        std::vector<Move> clearing, idle;
        // One move left: unless that move wins, the turn ends in the revive offer.
        PlayServices::saveNum(NUM_MOVES, 1);
        h.classifySwaps(clearing, idle);
        ASSERT_FALSE(clearing.empty());
        h.swap(clearing.front());
        h.frames(2);
        ASSERT_TRUE(h.settle());
        for (int i = 0; i < 200 && !h.reviveWaiting() && h.layer()->getEndState() == 0; ++i) h.frames(1);
        if (h.layer()->getEndState() != 0) continue;
        EXPECT_TRUE(h.reviveWaiting()) << "level " << level;
        EXPECT_EQ(h.page()->fuhuoPages, 1);
        EXPECT_FALSE(h.layer()->isGateOpen());  // no move is left to make
        lost = true;
    }
    EXPECT_TRUE(lost) << "level " << level << " was never lost";
}

INSTANTIATE_TEST_SUITE_P(StarterPack, HandMadeLevel, ::testing::Range(1, 18));
// All 120 levels the game-control table unlocks.
INSTANTIATE_TEST_SUITE_P(StarterPack, EveryLevel, ::testing::Range(1, 121));
