/*
 * Notes each answer to a rewarded video, then ends the wait through SmsHelper, or only logs it
 * when no waiting page is up.
 */
#include "bridge/RewardCallback.h"

#include "bridge/SmsHelper.h"
#include "engine/base/Log.h"
#include "ui/LoadingPage.h"

namespace bridge {
namespace {

RewardRecord& record() {
    static RewardRecord r;
    return r;
}

}  // namespace

void onRewardCallback(bool success, int kind) {
    RewardRecord& r = record();
    // Counted before the page check, so lastReward also reports answers that came too late.
    r.count += 1;
    r.success = success;
    r.kind = kind;
    if (!KITE_GAME_LIB::LoadingPage::getCurrent()) {
        eng::log("reward answer (success %d, kind %d) with no video waited for: nothing paid", success ? 1 : 0, kind);
        return;
    }
    KITE_GAME_LIB::SmsHelper::onReceiveRewardCallback(success, kind);
}

RewardRecord lastReward() { return record(); }

}  // namespace bridge
