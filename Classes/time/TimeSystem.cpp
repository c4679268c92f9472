#include "time/TimeSystem.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {
constexpr const char* kTickKey = "TimeSystem.updateTime";
}

TimeSystem* TimeSystem::getInstance() {
    static TimeSystem* instance = new TimeSystem();
    return instance;
}

void TimeSystem::start() {
    if (running_) return;
    running_ = true;
    eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { updateTime(dt); }, this, kTickKey,
                                                           1.0f, eng::Scheduler::kRepeatForever, 0.f, false);
}

void TimeSystem::stop() {
    if (!running_) return;
    running_ = false;
    eng::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
}

void TimeSystem::updateTime(float) { ++ticks_; }
