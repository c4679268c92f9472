#include "play/PlayRules.h"

#include <algorithm>

namespace PlayRules {

int starsFor(int score, const int thresholds[3]) {
    int stars = 0;
    for (int k = 0; k < 3; ++k)
        if (score >= thresholds[k]) ++stars;
    return stars;
}

namespace {
// A threshold of 0 or a segment of no width counts as reached at once; the
// level tables should not hold them, but a division by zero must not follow.
float segmentPercent(int score, int from, int to) {
    if (to <= from) return score >= to ? 100.f : 0.f;
    return float(score - from) / float(to - from) * 100.f;
}
}  // namespace

int advanceScoreBar(ScoreBar& bar, int score, const int thresholds[3]) {
    int lit = 0;
    for (int k = 0; k < 3; ++k) {
        const int from = k == 0 ? 0 : thresholds[k - 1];
        if (k > 0 && score <= from) break;
        if (bar.percent[k] >= 100.f) continue;
        float p = segmentPercent(score, from, thresholds[k]);
        if (p >= 100.f && !bar.starLit[k]) {
            bar.starLit[k] = true;
            lit |= 1 << k;
        }
        bar.percent[k] = std::clamp(p, 0.f, 100.f);
    }
    return lit;
}

int elementScore(int combo, int base, int clearedInStep, int scoreStep) {
    return combo * (base + clearedInStep * scoreStep);
}

bool levelGainsEnergy(int level) { return level >= kFirstEnergyLevel; }

int effectiveEnergyMax(int configuredMax, int dazhaoThirdColumn) {
    // A table row that would leave no bottle at all would make the skill
    // free; keep at least one point to fill.
    return std::max(1, configuredMax - dazhaoThirdColumn);
}

int energyPerParticle(int perParticle, int perCombo, int combo) { return perParticle + combo * perCombo; }

int clampEnergy(int energy, int max) { return std::clamp(energy, 0, std::max(0, max)); }

int quickFillStep(int energy, int max) { return std::max(1, (max - energy) / 60); }

int pickAttackKind(const std::vector<AttackMode>& modes, int r) {
    int sum = 0;
    for (const AttackMode& m : modes) {
        sum += m.weight;
        if (sum > r) return m.kind;
    }
    return 0;
}

bool BossState::canBeHurtBy(int colour) const {
    return std::find(hurtColours.begin(), hurtColours.end(), colour) != hurtColours.end();
}

int BossState::takeTurn() {
    if (hp <= 0) return 0;
    if (stunned) {
        if (++stunCounter >= stunLength) {
            stunCounter = 0;
            stunned = false;
        }
        return 0;
    }
    ++turnCounter;
    if (turnCounter != attackInterval) {
        // An interval of 0 or less in the table would never match; such a
        // boss simply never attacks, and the counter must not run away.
        if (attackInterval <= 0) turnCounter = 0;
        return 0;
    }
    turnCounter = 0;
    return std::max(0, throwsPerAttack);
}

BossState::Hit BossState::takeHit(int& hitsThisTurn) {
    if (hp <= 0) return Hit::None;
    --hp;
    if (hp == 0) return Hit::Killed;
    ++hitsThisTurn;
    // Reaching the threshold again while stunned starts the stun over.
    if (hitsToStun > 0 && hitsThisTurn >= hitsToStun) {
        stunned = true;
        stunCounter = 0;
        return Hit::Stunned;
    }
    return Hit::Hurt;
}

int nextMonsterIndex(int index, int count, int step) {
    if (count <= 1) return 0;
    step = std::clamp(step, 1, count - 1);
    return (index + step) % count;
}

bool witchAccepts(int current, int requested) {
    if (current == WITCH_WIN) return false;
    return current != requested;
}

int witchFollowUp(int state) {
    switch (state) {
        case WITCH_HAPPY_LARGE:
        case WITCH_HAPPY_LITTLE:
        case WITCH_JUMP: return WITCH_NORMAL;
        default: return -1;
    }
}

int witchStateForCombo(int combo) {
    if (combo > 5) return WITCH_HAPPY_LARGE;
    if (combo >= 3) return WITCH_HAPPY_LITTLE;
    return -1;
}

bool jarAccepts(int current, int requested) { return current != requested; }

int jarFollowUp(int state) {
    switch (state) {
        case JAR_OPEN1:
        case JAR_OPEN2: return JAR_OPEN3;
        case JAR_OPEN3: return JAR_CLOSE;
        case JAR_CLOSE: return JAR_STAND;
        default: return -1;
    }
}

ResultOutput recordWin(const ResultInput& in) {
    ResultOutput out;
    out.stars = starsFor(in.score, in.thresholds);
    out.bestScore = in.bestScore;
    out.totalStars = in.totalStars;
    out.maxLevel = in.maxLevel;
    out.lives = in.lives;
    const int previousStars = starsFor(in.bestScore, in.thresholds);
    if (out.stars > previousStars) out.totalStars += out.stars - previousStars;
    if (in.score >= in.bestScore) out.bestScore = in.score;
    if (in.bestScore == 0) {
        out.firstClear = true;
        out.lives += 5;  // a first clear refills beyond the usual cap
        out.maxLevel = std::min(in.maxLevel + 1, std::max(in.levelCount, in.maxLevel));
    }
    return out;
}

int toolModeOf(int booster) {
    switch (booster) {
        case BOOSTER_CHUIZI: return TOOL_CHUIZI;
        case BOOSTER_MOFABANG: return TOOL_MOFABANG;
        case BOOSTER_JIAOHUAN: return TOOL_JIAOHUAN;
        default: return TOOL_NONE;
    }
}

int boosterUnlockLevel(int id) {
    switch (id) {
        case BOOSTER_CHUIZI: return 11;
        case BOOSTER_SHUFFLE: return 28;
        case BOOSTER_MOFABANG: return 38;
        case BOOSTER_JIAOHUAN: return 6;
        case BOOSTER_ADD_STEP: return 6;
        default: return 1 << 30;
    }
}

}  // namespace PlayRules
