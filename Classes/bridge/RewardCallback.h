// Where the answer of a rewarded video arrives from the activity (the JNI
// entry point). The answer ends the current wait through the bridge; its
// arguments are kept for diagnostics only.
#pragma once

namespace bridge {

// Main (game) thread only.
void onRewardCallback(bool success, int kind);

// The answers that arrived so far (diagnostics and tests): their count, and
// the last success flag and kind.
struct RewardRecord {
    int count = 0;
    bool success = false;
    int kind = 0;
};
RewardRecord lastReward();

}  // namespace bridge
