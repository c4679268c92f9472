// The rules behind the free rewards of the game: what each reward kind
// credits, the prize wheel's table and draw, the seven-day sign-in, the
// day's three tasks and the star milestones. The pages only show what these
// answer. Every reader checks the stored values it depends on: a damaged
// value is repaired to a sane one (and logged), never used as an index.
#pragma once

namespace rewards {

struct Reward {
    int kind = -1;  // a reward kind (0 gems, 2..6 boosters), -1 for none
    int count = 0;
};

// --- reward kinds -------------------------------------------------------
// The user-data key a reward kind credits, or -1 when `kind` is none.
int rewardKey(int kind);
// Its picture ("img/zuan.png" ...), or null.
const char* rewardPicture(int kind);
// Adds `count` to the kind's key. False (and logged) for an unknown kind or
// a count below 1: nothing is credited.
bool creditReward(int kind, int count);

// --- prize wheel --------------------------------------------------------
constexpr int kWheelPrizes = 19;
constexpr int kWheelSpinsPerDay = 10;
// Prize of tile `index` (0..18); kind -1 outside.
Reward wheelPrize(int index);
// The tier a draw u of 0..99 falls in: 0 (54 %), 1 (30 %), 2 (15 %), 3 (u = 99).
int wheelTier(int u);
// One tile drawn from the engine's random source: the tier from 0..99, then
// one of the tier's six tiles (tier 3 is tile 18 alone).
int drawWheelIndex();
// Moves of one spin: 35 moves of 150 points whose durations fall from 0.20 s
// to 0.10 s and rise again to 0.34 s.
constexpr int kWheelMoves = 35;
constexpr float kWheelStep = 150.f;
float wheelMoveDuration(int move);

// The wheel's cool-down after a spin (60 s): the time system's, which the
// gem shop's free-gems corner shares.
void startWheelCoolDown();
// True while the cool-down runs; minutes and seconds left.
bool wheelCoolDownLeft(int& minutes, int& seconds);

// --- daily sign-in ------------------------------------------------------
constexpr int kSignInDays = 7;
// Reward of streak day 1..7; day 8 and later wrap to day 1 again.
Reward signInReward(int day);
// The caption of a day slot ("x1", "x3", ...).
const char* signInCaption(int day);
// The streak day to claim today (1..7), or 0 when today's is claimed.
// A stored streak outside 0..7 restarts at day 1 (logged).
int signInDayToClaim();
// Stores today's claim of `day` (1..7) and clears the waiting flag.
void recordSignIn(int day);
// How many claimed marks the page shows: the stored streak clamped to 0..7.
int signInMarks();

// --- daily tasks --------------------------------------------------------
constexpr int kTaskSlots = 3;
constexpr int kTaskKinds = 9;
constexpr int kClaimed = -1;
// The kind of task slot 0..2 (keys UD_TASK_1..3). A stored kind outside its
// range (0..5 for slots 0 and 1, 6..8 for slot 2), or slot 1 equal to slot
// 0, is repaired to a valid kind with no progress (stored and logged).
int taskKind(int slot);
// The same check without repairing: -1 for a damaged slot.
int taskKindIfValid(int slot);
// Progress of kind 0..8: kClaimed once claimed; a stored value below -1 is
// reset to 0 (stored and logged).
int taskProgress(int kind);
// The target of kind k from the achievement table; 0 when the table has no
// usable entry (logged once per kind): such a task is never claimable.
int taskTarget(int kind);
// The reward of kind k's entry; slot 2 always pays gems.
Reward taskReward(int slot, int kind);
bool taskClaimable(int slot);
// Marks the task claimed; the reward it pays, kind -1 when it was not claimable.
Reward claimTask(int slot);

// --- star milestones ----------------------------------------------------
constexpr int kFirstMilestone = 9;
constexpr int kMilestonesDone = 16;
// UD_STAR_REWARD_ID clamped into 9..16 (stored and logged when it was not).
int starMilestone();
// Target and reward of milestone `id` (9..15); 0 / kind -1 when the table
// lacks it (logged once).
int milestoneTarget(int id);
Reward milestoneReward(int id);
bool milestoneClaimable();
// Moves on to the next milestone; the reward to pay, kind -1 when none was claimable.
Reward claimMilestone();

// Forgets what was logged once (tests that load other tables).
void resetLogOnce();

}  // namespace rewards
