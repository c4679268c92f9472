#include "bridge/RewardCallback.h"

#include <mutex>

#include "engine/base/Log.h"

namespace bridge {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

RewardHandler& handler() {
    static RewardHandler h;
    return h;
}

RewardRecord& record() {
    static RewardRecord r;
    return r;
}

}  // namespace

void setRewardHandler(RewardHandler h) {
    std::lock_guard<std::mutex> guard(lock());
    handler() = std::move(h);
}

void onRewardCallback(bool success, int kind) {
    RewardHandler h;
    {
        std::lock_guard<std::mutex> guard(lock());
        RewardRecord& r = record();
        r.count += 1;
        r.success = success;
        r.kind = kind;
        h = handler();
    }
    // Called outside the lock: the handler may register a new handler.
    if (h) {
        h(success, kind);
    } else {
        eng::logLevel(eng::LogLevel::Info, "reward answer (success %d, kind %d) with no handler", success ? 1 : 0,
                      kind);
    }
}

RewardRecord lastReward() {
    std::lock_guard<std::mutex> guard(lock());
    return record();
}

}  // namespace bridge
