/*
 * Decides what the prize wheel, the daily sign-in, the daily tasks and the star milestones pay,
 * and keeps their claim state in the player data. Targets and rewards of tasks and milestones come
 * from the achievement table, while wheel and sign-in prizes are fixed tables here. The claim
 * functions only record a claim and return the Reward; creditReward is the separate step that adds
 * it to the player's counts. The claimable checks read stored values without repairing them,
 * whereas taskKind, taskProgress and starMilestone write a valid value back when they find a
 * damaged one.
 */
#include "player/RewardRules.h"

#include <set>

#include "board/CDataCenter.h"
#include "engine/base/Log.h"
#include "models/AchievementEngine.h"
#include "models/Tools.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"
#include "player/eUserDataTag.h"
#include "time/TimeSystem.h"

namespace rewards {

namespace {

CUserDataCenter* ud() { return CUserDataCenter::sharedUserDataCenter(); }

void warn(const char* what, int value) { eng::logLevel(eng::LogLevel::Warn, "rewards: %s (%d)", what, value); }

// A table problem is said once per entry, not on every frame a tip is asked.
std::set<int>& loggedEntries() {
    static std::set<int> s;
    return s;
}

const KITE_GAME_LIB::Achievement* entry(int id) {
    const KITE_GAME_LIB::Achievement* a = KITE_GAME_LIB::AchievementEngine::getInstance()->getAchieve(id);
    // insert reports true in second only when the id is new, which limits the warning to once per
    // id until resetLogOnce clears the set.
    if (!a && loggedEntries().insert(id).second)
        eng::logLevel(eng::LogLevel::Warn,
                      "rewards: the achievement table has no entry %d (%d entries): nothing of it can be claimed", id,
                      KITE_GAME_LIB::AchievementEngine::getInstance()->getAchieveCount());
    return a;
}

Reward entryReward(const KITE_GAME_LIB::Achievement* a) {
    // Only the first reward of an entry counts. It needs a kind that rewardKey knows and a count
    // of at least 1; otherwise the result is an empty Reward, which callers detect by its kind.
    if (!a || a->rewards.empty() || rewardKey(a->rewards.front().first) < 0 || a->rewards.front().second < 1) return {};
    return {a->rewards.front().first, a->rewards.front().second};
}

int entryTarget(int id) {
    const KITE_GAME_LIB::Achievement* a = entry(id);
    if (!a) return 0;
    // A target below 1 would be met with no progress at all, so it is turned into 0, which the
    // claimable checks treat as never reached.
    if (a->target < 1) {
        if (loggedEntries().insert(id).second)
            warn("an achievement entry has no positive target and can never be claimed; entry", id);
        return 0;
    }
    return a->target;
}

}  // namespace

void resetLogOnce() { loggedEntries().clear(); }

// --- reward kinds -----------------------------------------------------------

int rewardKey(int kind) {
    // Kinds 2 to 6 map to consecutive tags, so kind 4 gives UD_TOOL_BASE + 2. Kind 1 has no
    // counter and gives -1, like any unknown kind.
    switch (kind) {
        case 0: return UD_DIAMOND;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: return UD_TOOL_BASE + (kind - 2);
        default: return -1;
    }
}

const char* rewardPicture(int kind) {
    switch (kind) {
        case 0: return "img/zuan.png";
        case 2: return "img/chuizi.png";
        case 3: return "img/qicaixuan.png";
        case 4: return "img/random_color_item.png";
        case 5: return "img/jiaohuan.png";
        case 6: return "img/5moves.png";
        default: return nullptr;
    }
}

bool creditReward(int kind, int count) {
    const int key = rewardKey(kind);
    // A negative key must not reach changeData, and a count below 1 would take away from the
    // player instead of giving.
    if (key < 0 || count < 1) {
        eng::logLevel(eng::LogLevel::Warn, "rewards: reward kind %d count %d credits nothing", kind, count);
        return false;
    }
    ud()->changeData(key, count, true);
    return true;
}

// --- prize wheel ------------------------------------------------------------

Reward wheelPrize(int index) {
    if (index < 0 || index >= kWheelPrizes) return {};
    // Index 18 stands outside the three tiers of six, so it is answered before the division below.
    if (index == 18) return {0, 50};
    // Within a tier of six: extra moves, hammer, free swap, magic wand,
    // reshuffle, gems.
    static const int kinds[6] = {6, 2, 5, 4, 3, 0};
    static const int gems[3] = {5, 10, 20};
    // Index 8 is tier 1, slot 2, which gives kind 5 with count 2. Index 17 is tier 2, slot 5,
    // which gives 20 gems.
    const int tier = index / 6, slot = index % 6;
    return {kinds[slot], slot == 5 ? gems[tier] : tier + 1};
}

int wheelTier(int u) {
    // Of the values 0 to 99, 54 fall in tier 0, 30 in tier 1, 15 in tier 2 and only 99 in tier 3.
    if (u < 54) return 0;
    if (u < 84) return 1;
    if (u < 99) return 2;
    return 3;
}

int drawWheelIndex() {
    const int tier = wheelTier(KITE_GAME_LIB::Tools::nextValue(100));
    // Tier 3 holds a single prize, so no second draw is made; 3 * 6 plus a slot would leave the
    // range of wheelPrize.
    if (tier == 3) return 18;
    return tier * 6 + KITE_GAME_LIB::Tools::nextValue(6);
}

float wheelMoveDuration(int move) {
    // The speed index falls by one after each of the first ten moves and
    // rises by one after each later move.
    int s = 0;
    // Move 0 gives 0.2, move 10 has s = -10 and gives 0.1, move 20 is back at 0.2 and move 25
    // gives 0.25.
    for (int i = 0; i < move; ++i) s += i <= 9 ? -1 : 1;
    return 0.2f + 0.01f * s;
}

void startWheelCoolDown() { TimeSystem::getInstance()->startColdTime(); }

bool wheelCoolDownLeft(int& minutes, int& seconds) {
    TimeSystem* ts = TimeSystem::getInstance();
    // When no cool-down runs, minutes and seconds are left untouched, so callers must check the
    // result first. 125 seconds left become 2 and 5.
    if (!ts->getIsColdTime()) return false;
    const int left = ts->coldSecondsLeft();
    minutes = left / 60;
    seconds = left % 60;
    return true;
}

// --- daily sign-in ----------------------------------------------------------

Reward signInReward(int day) {
    static const Reward table[kSignInDays] = {{2, 1}, {0, 3}, {0, 5}, {3, 1}, {0, 10}, {6, 1}, {0, 20}};
    if (day < 1) return {};
    // Days past the table wrap round: day 8 gives (8 - 1) % 7 = 0, the reward of day 1.
    // signInCaption does not wrap and returns an empty text there.
    return table[(day - 1) % kSignInDays];
}

const char* signInCaption(int day) {
    static const char* captions[kSignInDays] = {"x1", "x3", "x5", "x1", "x10", "x1", "x20"};
    if (day < 1 || day > kSignInDays) return "";
    return captions[day - 1];
}

int signInDayToClaim() {
    const int stored = ud()->getIntData(UD_CONTINUE_DAY);
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    int day = dc->getContinueDay();
    if (stored < 0 || stored > kSignInDays) {
        warn("the stored sign-in streak is outside 0..7; the streak restarts at day 1", stored);
        // A day of 0 stays 0 even when the stored streak is damaged; signInReward has no reward
        // for it, so the repair does not create one.
        if (day != 0) day = 1;
    }
    // The streak goes round: the day after day 7 is day 1 again, and that is
    // what gets stored when it is claimed.
    if (day > kSignInDays) day = 1;
    dc->continueDays = day;
    return day;
}

void recordSignIn(int day) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    // updateContinueDay takes no argument, so the day has to be in continueDays before the call.
    // Anything outside 1..7 is recorded as day 1.
    dc->continueDays = day < 1 || day > kSignInDays ? 1 : day;
    dc->updateContinueDay();
    ud()->saveData(UD_LOGIN_REWARD_READY, 0);
}

int signInMarks() {
    const int d = ud()->getIntData(UD_CONTINUE_DAY);
    return d < 0 ? 0 : d > kSignInDays ? kSignInDays : d;
}

// --- daily tasks ------------------------------------------------------------

namespace {

// Slots 0 and 1 share the kinds 0..5, while slot 2 has 6..8 to itself. This is why only the first
// two slots can repeat each other.
bool kindFitsSlot(int slot, int kind) { return slot < 2 ? kind >= 0 && kind <= 5 : kind >= 6 && kind <= 8; }

void storeRepairedTask(int slot, int kind) {
    ud()->saveData(UD_TASK_1 + slot, kind);
    // The progress is reset with the kind, so an old count or claimed mark left under it cannot
    // carry over to the fresh task.
    ud()->saveData(UD_TASK_PROGRESS_BASE + kind, 0);
}

}  // namespace

int taskKindIfValid(int slot) {
    if (slot < 0 || slot >= kTaskSlots) return -1;
    const int kind = ud()->getIntData(UD_TASK_1 + slot);
    if (!kindFitsSlot(slot, kind)) return -1;
    // A repeat is blamed on slot 1 only, so slot 0 keeps its task and a repair changes just one of
    // the two.
    if (slot == 1 && kind == ud()->getIntData(UD_TASK_1)) return -1;
    return kind;
}

int taskKind(int slot) {
    if (slot < 0 || slot >= kTaskSlots) return -1;
    const int kind = taskKindIfValid(slot);
    if (kind >= 0) return kind;
    const int stored = ud()->getIntData(UD_TASK_1 + slot);
    int repaired = 6;
    if (slot == 0) {
        const int other = ud()->getIntData(UD_TASK_2);
        // Reads task 2 directly instead of calling taskKind(1), which would call back into this
        // function for slot 0. Picking 1 when task 2 is 0, and 0 otherwise, avoids a repeat.
        repaired = other == 0 ? 1 : 0;
    } else if (slot == 1) {
        // taskKind(0) repairs slot 0 first if needed. The next kind modulo 6 always differs from
        // it and stays in 0..5: 5 leads to 0.
        repaired = (taskKind(0) + 1) % 6;
    }
    warn(slot == 0   ? "task 1 has a damaged kind, replaced with a fresh task; kind was"
         : slot == 1 ? "task 2 has a damaged kind or repeats task 1, replaced with a fresh task; kind was"
                     : "task 3 has a damaged kind, replaced with a fresh task; kind was",
         stored);
    storeRepairedTask(slot, repaired);
    return repaired;
}

int taskProgress(int kind) {
    if (kind < 0 || kind >= kTaskKinds) return 0;
    const int p = ud()->getIntData(UD_TASK_PROGRESS_BASE + kind);
    // kClaimed is -1, the only negative progress with a meaning, so it is passed on and just lower
    // values are reset.
    if (p < kClaimed) {
        warn("a task progress below -1 was reset to 0; it was", p);
        ud()->saveData(UD_TASK_PROGRESS_BASE + kind, 0);
        return 0;
    }
    return p;
}

int taskTarget(int kind) { return kind < 0 || kind >= kTaskKinds ? 0 : entryTarget(kind); }

Reward taskReward(int slot, int kind) {
    if (kind < 0 || kind >= kTaskKinds) return {};
    Reward r = entryReward(entry(kind));
    // The third task always pays in kind 0 but keeps the table's count. The kind test stops an
    // empty reward from turning into a payable one.
    if (r.kind >= 0 && slot == 2) r.kind = 0;
    return r;
}

bool taskClaimable(int slot) {
    const int kind = taskKindIfValid(slot);
    if (kind < 0) return false;
    const int p = ud()->getIntData(UD_TASK_PROGRESS_BASE + kind);
    const int target = taskTarget(kind);
    // The claimed mark, the target and the reward are all tested, so a task whose table entry is
    // missing or pays nothing cannot be claimed and used up.
    return p != kClaimed && target > 0 && p >= target && taskReward(slot, kind).kind >= 0;
}

Reward claimTask(int slot) {
    if (!taskClaimable(slot)) return {};
    const int kind = taskKindIfValid(slot);
    // Marking the task before returning makes a second call return an empty Reward. Nothing is
    // credited here, so a caller that drops the result loses the reward.
    ud()->saveData(UD_TASK_PROGRESS_BASE + kind, kClaimed);
    return taskReward(slot, kind);
}

// --- star milestones --------------------------------------------------------

int starMilestone() {
    const int id = ud()->getIntData(UD_STAR_REWARD_ID);
    if (id >= kFirstMilestone && id <= kMilestonesDone) return id;
    // Ids 9 to 15 are milestones and 16 means all are done. A damaged 3 becomes 9 and a 20 becomes
    // 16.
    const int fixed = id < kFirstMilestone ? kFirstMilestone : kMilestonesDone;
    warn("the next star milestone was outside 9..16 and was clamped; it was", id);
    ud()->saveData(UD_STAR_REWARD_ID, fixed);
    return fixed;
}

int milestoneTarget(int id) { return id < kFirstMilestone || id >= kMilestonesDone ? 0 : entryTarget(id); }

Reward milestoneReward(int id) {
    if (id < kFirstMilestone || id >= kMilestonesDone) return {};
    return entryReward(entry(id));
}

bool milestoneClaimable() {
    const int id = ud()->getIntData(UD_STAR_REWARD_ID);
    if (id < kFirstMilestone || id >= kMilestonesDone) return false;
    const int target = milestoneTarget(id);
    return target > 0 && ud()->getIntData(UD_TOTAL_STARS) >= target && milestoneReward(id).kind >= 0;
}

Reward claimMilestone() {
    // Must run before milestoneClaimable, which refuses an id outside the range; a damaged id is
    // thus repaired first and can be claimed in the same call.
    const int id = starMilestone();
    if (!milestoneClaimable()) return {};
    const Reward r = milestoneReward(id);
    // Moves on to the next milestone. After 15 the stored id is 16, which milestoneClaimable
    // refuses from then on.
    ud()->saveData(UD_STAR_REWARD_ID, id + 1);
    return r;
}

}  // namespace rewards
