// Where the answer of a rewarded video arrives from the activity. The
// platform bridge registers the handler that closes the waiting page and
// grants the reward; until one is registered an answer is only logged.
#pragma once

#include <functional>

namespace bridge {

using RewardHandler = std::function<void(bool success, int kind)>;

// Replaces the handler; pass nullptr to remove it.
void setRewardHandler(RewardHandler handler);

// Called by the JNI entry point with the activity's answer.
void onRewardCallback(bool success, int kind);

// The last answer that arrived (diagnostics and tests): count of answers so
// far, and the last success flag and kind.
struct RewardRecord {
    int count = 0;
    bool success = false;
    int kind = 0;
};
RewardRecord lastReward();

}  // namespace bridge
