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

void Scheduler::schedule(Callback cb, void* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    unschedule(key, target);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(cb);
    entry->target = target;
    entry->key = key;
    entry->interval = interval > 0.f ? interval : 0.0;
    entry->repeat = repeat;
    entry->delay = delay > 0.f ? delay : 0.0;
    entry->waitingForDelay = delay > 0.f;
    entry->seq = _nextSeq++;
    _timersOfTarget[target].push_back(entry);
    _timers.emplace(entry->seq, std::move(entry));
    if (paused) pauseTarget(target);
    else resumeTarget(target);
}

void Scheduler::removeTimer(const EntryPtr& entry) {
    // The caller's reference keeps the entry alive past both erasures.
    EntryPtr keep = entry;
    keep->removed = true;
    _timers.erase(keep->seq);
    auto it = _timersOfTarget.find(keep->target);
    if (it == _timersOfTarget.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    if (list.empty()) _timersOfTarget.erase(it);
}

void Scheduler::removeUpdate(const EntryPtr& entry) {
    EntryPtr keep = entry;
    keep->removed = true;
    _updates.erase({keep->priority, keep->seq});
    _updateOfTarget.erase(keep->target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = _timersOfTarget.find(target);
    if (it == _timersOfTarget.end()) return;
    for (const EntryPtr& e : it->second) {
        if (e->key == key) {
            removeTimer(e);  // keys are unique per target
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = _timersOfTarget.find(target);
    if (it == _timersOfTarget.end()) return false;
    for (const EntryPtr& e : it->second)
        if (e->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback cb, void* target, int priority, bool paused) {
    unscheduleUpdate(target);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(cb);
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    entry->seq = _nextSeq++;
    _updateOfTarget[target] = entry;
    _updates.emplace(std::make_pair(priority, entry->seq), std::move(entry));
    if (paused) pauseTarget(target);
    else resumeTarget(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _updateOfTarget.find(target);
    if (it != _updateOfTarget.end()) removeUpdate(it->second);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    auto it = _timersOfTarget.find(target);
    if (it != _timersOfTarget.end()) {
        std::vector<EntryPtr> list = std::move(it->second);
        _timersOfTarget.erase(it);
        for (const EntryPtr& e : list) {
            e->removed = true;
            _timers.erase(e->seq);
        }
    }
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& kv : _updates) kv.second->removed = true;
    for (auto& kv : _timers) kv.second->removed = true;
    _updates.clear();
    _updateOfTarget.clear();
    _timers.clear();
    _timersOfTarget.clear();
    _pausedTargets.clear();
}

void Scheduler::pauseTarget(void* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(void* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return _pausedTargets.count(target) != 0; }

std::size_t Scheduler::entryCount() const { return _updates.size() + _timers.size(); }

void Scheduler::fire(const EntryPtr& entry, double dt) {
    // The shared_ptr copy held by the caller keeps the callback alive even if
    // the callback unschedules itself.
    entry->callback(static_cast<float>(dt));
}

void Scheduler::update(float rawDt) {
    const double dt = static_cast<double>(rawDt) * _timeScale;

    // Snapshots: entries added during this tick wait for the next frame, and
    // entries removed during it are flagged, so they are skipped.
    std::vector<EntryPtr> snapshot;
    snapshot.reserve(_updates.size());
    for (auto& kv : _updates) snapshot.push_back(kv.second);
    for (auto& e : snapshot) {
        if (e->removed || isTargetPaused(e->target)) continue;
        fire(e, dt);
    }

    snapshot.clear();
    snapshot.reserve(_timers.size());
    for (auto& kv : _timers) snapshot.push_back(kv.second);
    for (auto& e : snapshot) {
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
            if (e->repeat != kRepeatForever && e->timesFired > e->repeat) removeTimer(e);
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
        if (e->repeat != kRepeatForever && e->timesFired > e->repeat) removeTimer(e);
        fire(e, since);
    }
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
