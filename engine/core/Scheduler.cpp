#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {
namespace {
// Frame times are sums of float dt; this much slack keeps "0.5 s at 60 fps"
// firing on frame 30 rather than 31.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback cb, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    unschedule(key, target);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(cb);
    entry->target = target;
    entry->key = key;
    entry->interval = interval > 0.f ? interval : 0.0;
    entry->repeat = repeat;
    entry->delay = delay > 0.f ? delay : 0.0;
    entry->waitingForDelay = delay > 0.f;
    _timers.push_back(std::move(entry));
    if (paused) pauseTarget(target);
    else resumeTarget(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& e : _timers) {
        if (!e->removed && e->target == target && e->key == key) {
            e->removed = true;
            _needsSweep = true;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto& e : _timers)
        if (!e->removed && e->target == target && e->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback cb, void* target, int priority, bool paused) {
    unscheduleUpdate(target);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(cb);
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    // Insert after every live entry of lower or equal priority: stable order.
    auto pos = std::find_if(_updates.begin(), _updates.end(),
                            [&](const std::shared_ptr<Entry>& e) { return e->priority > priority; });
    _updates.insert(pos, std::move(entry));
    if (paused) pauseTarget(target);
    else resumeTarget(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& e : _updates) {
        if (!e->removed && e->target == target) {
            e->removed = true;
            _needsSweep = true;
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&_updates, &_timers})
        for (auto& e : *list)
            if (!e->removed && e->target == target) {
                e->removed = true;
                _needsSweep = true;
            }
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_updates, &_timers})
        for (auto& e : *list) e->removed = true;
    _needsSweep = true;
    _pausedTargets.clear();
    if (!_ticking) sweep();
}

void Scheduler::pauseTarget(void* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(void* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return _pausedTargets.count(target) != 0; }

std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (auto* list : {&_updates, &_timers})
        for (auto& e : *list)
            if (!e->removed) ++n;
    return n;
}

void Scheduler::fire(const std::shared_ptr<Entry>& entry, double dt) {
    // The shared_ptr copy held by the caller keeps the callback alive even if
    // the callback unschedules itself.
    entry->callback(static_cast<float>(dt));
}

void Scheduler::update(float rawDt) {
    const double dt = static_cast<double>(rawDt) * _timeScale;
    const bool outerTick = !_ticking;
    _ticking = true;

    // Snapshots: entries added during this tick wait for the next frame.
    std::vector<std::shared_ptr<Entry>> updates = _updates;
    for (auto& e : updates) {
        if (e->removed || isTargetPaused(e->target)) continue;
        fire(e, dt);
    }

    std::vector<std::shared_ptr<Entry>> timers = _timers;
    for (auto& e : timers) {
        if (e->removed || isTargetPaused(e->target)) continue;
        e->elapsed += dt;
        if (e->waitingForDelay) {
            if (e->elapsed + kTimeSlack < e->delay) continue;
            double since = e->elapsed;
            // The first interval counts from the end of the delay.
            e->elapsed -= e->delay;
            if (e->elapsed < 0 || e->elapsed + kTimeSlack >= e->interval) e->elapsed = 0.0;
            e->waitingForDelay = false;
            ++e->timesFired;
            if (e->repeat != kRepeatForever && e->timesFired > e->repeat) {
                e->removed = true;
                _needsSweep = true;
            }
            fire(e, since);
            continue;
        }
        if (e->elapsed + kTimeSlack < e->interval) continue;
        double since = e->elapsed;
        if (e->interval > 0) {
            // At most one firing per frame; a long stall does not cause a burst,
            // but the phase of the timer is kept.
            e->elapsed -= e->interval;
            if (e->elapsed + kTimeSlack >= e->interval) e->elapsed = 0.0;
            if (e->elapsed < 0) e->elapsed = 0.0;
        } else {
            e->elapsed = 0.0;
        }
        ++e->timesFired;
        if (e->repeat != kRepeatForever && e->timesFired > e->repeat) {
            e->removed = true;
            _needsSweep = true;
        }
        fire(e, since);
    }

    if (outerTick) {
        _ticking = false;
        sweep();
    }
}

void Scheduler::sweep() {
    if (!_needsSweep) return;
    _needsSweep = false;
    for (auto* list : {&_updates, &_timers})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](const std::shared_ptr<Entry>& e) { return e->removed; }),
                    list->end());
}

}  // namespace eng

namespace eng {

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queued.push_back(std::move(function));
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        batch.swap(_queued);
    }
    // Functions queued while these run wait for the next frame.
    for (auto& f : batch) f();
}

}  // namespace eng
