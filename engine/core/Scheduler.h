// Per-frame callbacks and timers, keyed by (target, key). Everything runs on
// the main thread inside Director::stepFrame. Callbacks may schedule,
// unschedule or destroy anything (including their own target) while the
// scheduler ticks: entries are only marked during a tick and swept after it,
// and a timer scheduled during a tick first runs on the next frame.
//
// Scheduling and unscheduling cost O(log n) whether or not frames run in
// between (a board building thousands of pieces between two frames): entries
// sit in ordered maps, indexed by target, and leave them at once; a tick
// walks a snapshot, so entries removed mid-tick are only flagged for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // repeat = kRepeatForever: the timer never ends by itself.
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler();

    // Calls cb every `interval` seconds (0: every frame) after an initial
    // `delay`; it fires repeat + 1 times in all, or forever. The dt given to
    // cb is the time since it last fired (or since it was scheduled).
    // Scheduling an existing (target, key) replaces that timer.
    void schedule(Callback cb, void* target, const std::string& key, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(Callback cb, void* target, const std::string& key, float interval, bool paused) {
        schedule(std::move(cb), target, key, interval, kRepeatForever, 0.f, paused);
    }
    // Fires once, `delay` seconds from now.
    void scheduleOnce(Callback cb, void* target, const std::string& key, float delay, bool paused) {
        schedule(std::move(cb), target, key, 0.f, 0, delay, paused);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The per-frame update of a target; lower priority runs first, equal
    // priorities in the order they were scheduled. Updates run before timers.
    void scheduleUpdate(Callback cb, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Paused targets keep their timers (and elapsed time) but are skipped.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Scales the dt that update() hands out (1 = real time).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

    // The one thread-safe entry: worker threads (the HTTP client) hand results
    // to the main thread here. Queued functions run at the start of the next
    // frame, in order, also while the director is paused.
    void performFunctionInMainThread(std::function<void()> function);
    void runFunctionsFromOtherThreads();

    // Counts live entries (updates + timers); for tests and diagnostics.
    std::size_t entryCount() const;

private:
    struct Entry {
        Callback callback;
        void* target = nullptr;
        std::string key;
        bool isUpdate = false;
        int priority = 0;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned repeat = 0;
        unsigned timesFired = 0;
        bool waitingForDelay = false;
        bool removed = false;
        uint64_t seq = 0;  // order of scheduling
    };
    using EntryPtr = std::shared_ptr<Entry>;
    void fire(const EntryPtr& entry, double dt);
    void removeTimer(const EntryPtr& entry);
    void removeUpdate(const EntryPtr& entry);

    // Updates run by (priority, order of scheduling); timers in the order
    // they were scheduled.
    std::map<std::pair<int, uint64_t>, EntryPtr> _updates;
    std::unordered_map<const void*, EntryPtr> _updateOfTarget;
    std::map<uint64_t, EntryPtr> _timers;
    // A target has a handful of timers at most: a short list each.
    std::unordered_map<const void*, std::vector<EntryPtr>> _timersOfTarget;
    uint64_t _nextSeq = 0;
    std::unordered_set<const void*> _pausedTargets;
    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queued;
    float _timeScale = 1.f;
};

}  // namespace eng
