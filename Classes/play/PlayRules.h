// The arithmetic of level play, kept apart from nodes and timers so that every
// rule can be checked on plain numbers: stars and the score bar, energy,
// boss attack choice and stun, the companions' state rules, the monster's
// jump and the result bookkeeping at the end of a won level.
#pragma once

#include <utility>
#include <vector>

namespace PlayRules {

// ---- score and stars ----------------------------------------------------

// Stars earned by a score: how many of the three thresholds it reaches.
int starsFor(int score, const int thresholds[3]);

// Fill of the three score-bar segments in percent (0..100 each). Segment k
// only moves once the score is above threshold k-1, as the bar does.
struct ScoreBar {
    float percent[3] = {0.f, 0.f, 0.f};
    bool starLit[3] = {false, false, false};
};
// Advances `bar` to `score`; returns a mask of the stars lit by this call
// (bit k for star k) so each star's effect fires once per level.
int advanceScoreBar(ScoreBar& bar, int score, const int thresholds[3]);

// One cleared element: combo × (base + clearedInStep × step).
int elementScore(int combo, int base, int clearedInStep, int scoreStep);

// ---- energy ------------------------------------------------------------

// Levels up to 8 never gain energy.
constexpr int kFirstEnergyLevel = 9;
bool levelGainsEnergy(int level);
int effectiveEnergyMax(int configuredMax, int dazhaoThirdColumn);
int energyPerParticle(int perParticle, int perCombo, int combo);
int clampEnergy(int energy, int max);
// Step per frame of the quick fill: the rest split over 60 frames,
// truncated, never below 1.
int quickFillStep(int energy, int max);

// ---- boss ----------------------------------------------------------------

struct AttackMode {
    int kind = 0;
    int weight = 0;
};
// Walks the modes summing weights; the kind of the first mode whose running
// sum exceeds r (r in 0..99), or 0 when none does (the throw is skipped).
int pickAttackKind(const std::vector<AttackMode>& modes, int r);

// The boss's turn and hit bookkeeping, without its look.
struct BossState {
    int maxHp = 0;
    int hp = 0;
    int attackInterval = 0;
    int turnCounter = 0;
    int throwsPerAttack = 3;
    int hitsToStun = 0;  // 0: never stunned
    int stunLength = 0;
    int stunCounter = 0;
    bool stunned = false;
    std::vector<AttackMode> modes;
    std::vector<int> hurtColours;

    bool canBeHurtBy(int colour) const;
    // One turn at the end of the player's move. Returns the number of throws
    // to attempt this turn (0 when stunned, dead or between attacks).
    int takeTurn();
    enum class Hit { None, Hurt, Stunned, Killed };
    // One arriving hit; hitsThisTurn is the turn's hit count before this hit
    // and is raised by it (the killing hit does not count).
    Hit takeHit(int& hitsThisTurn);
};

// ---- monster -----------------------------------------------------------

// The next monster cell: on by 1..count-1 places, so it never stays; with a
// single cell it stays where it is.
int nextMonsterIndex(int index, int count, int step);

// ---- companions ----------------------------------------------------------

enum WitchState {
    WITCH_HAPPY_LARGE = 0,
    WITCH_HAPPY_LITTLE = 1,
    WITCH_WORRIED = 2,
    WITCH_JUMP = 3,
    WITCH_WIN = 4,
    WITCH_LOSE = 5,
    WITCH_SLEEP = 6,
    WITCH_NORMAL = 7,
};
// A request for the current state, or any request once she has won, is
// ignored.
bool witchAccepts(int current, int requested);
// The state a once-played state falls back to, or -1 when it stays.
int witchFollowUp(int state);
// The witch's pose for a combo count, or -1 for no change.
int witchStateForCombo(int combo);

enum JarState { JAR_STAND = 0, JAR_OPEN1 = 1, JAR_OPEN2 = 2, JAR_OPEN3 = 3, JAR_CLOSE = 4 };
bool jarAccepts(int current, int requested);
int jarFollowUp(int state);

// ---- end of level --------------------------------------------------------

struct ResultInput {
    int level = 0;
    int score = 0;
    int thresholds[3] = {0, 0, 0};
    int bestScore = 0;
    int totalStars = 0;
    int maxLevel = 1;
    int lives = 0;
    int levelCount = 0;  // highest level that can be unlocked
};
struct ResultOutput {
    int stars = 0;
    int bestScore = 0;
    int totalStars = 0;
    int maxLevel = 1;
    int lives = 0;
    bool firstClear = false;
};
ResultOutput recordWin(const ResultInput& in);

// ---- boosters, tool modes and rewards --------------------------------------

// Booster ids: the stock key is UD_TOOL_BASE + id.
enum eBooster {
    BOOSTER_CHUIZI = 0,    // hammer: choose, then touch a cell
    BOOSTER_SHUFFLE = 1,   // reshuffle, at once
    BOOSTER_MOFABANG = 2,  // magic wand: choose, then touch a plain piece
    BOOSTER_JIAOHUAN = 3,  // free swap: choose, then swap
    BOOSTER_ADD_STEP = 4,  // five more moves, at once
    BOOSTER_COUNT = 5,
};
// What the next touch on the board does while a booster is chosen.
enum eToolMode {
    TOOL_NONE = 0,
    TOOL_CHUIZI = 1,
    TOOL_MOFABANG = 3,
    TOOL_JIAOHUAN = 4,
};
// The tool mode a chosen booster sets; TOOL_NONE for those used at once.
int toolModeOf(int booster);

// Block 12..16 of the in-level page carries booster 0..4.
constexpr int kFirstBoosterBlock = 12;
// The level from which a booster's button is unlocked.
int boosterUnlockLevel(int id);

// Reward kinds of the receive page (also the reward field of the
// achievement table); kind 1 is none. Kinds 2..6 are the boosters 0..4.
enum eRewardKind {
    REWARD_ZUAN = 0,
    REWARD_CHUIZI = 2,
    REWARD_SHUFFLE = 3,
    REWARD_MOFABANG = 4,
    REWARD_JIAOHUAN = 5,
    REWARD_ADD_STEP = 6,
};
constexpr int rewardKindOfBooster(int booster) { return REWARD_CHUIZI + booster; }

// ---- the level's end and its floating labels ------------------------------

// How far the level is toward its end.
enum eEndState {
    END_PLAYING = 0,
    END_TARGET_MET = 1,  // the win is decided; the cascade still settles
    END_FINISHING = 2,   // bonus time and the specials' last shots
};
// The floating labels of the level layer.
enum eLabelKind {
    LABEL_COMBO = 2,     // the combo count of a clearing step
    LABEL_PRAISE = 3,    // good / cool / perfect at the end of a cascade
    LABEL_NO_MOVES = 8,  // the board has no possible move
};

}  // namespace PlayRules
