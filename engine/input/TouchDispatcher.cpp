/*
 * Routes a touch from its start to its end or cancel. touchBegan offers it to a snapshot of the
 * sorted entries and records the claimers under the touch id; the later phases go through finish,
 * which calls just those claimers. Entries are shared and carry a removed flag, so a snapshot
 * taken before a callback still shows that a delegate has gone. The map holds one reference to the
 * Touch, and the function running callbacks holds another, because a callback can end the touch.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace eng {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    for (auto& kv : _touches) kv.second.touch->release();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (hasDelegate(delegate)) {
        logLevel(LogLevel::Warn, "TouchDispatcher: delegate added twice; keeping the first");
        return;
    }
    auto entry = std::make_shared<Entry>(Entry{delegate, priority, swallowsTouches, _nextOrder++});
    auto byPriority = [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
        return a->priority < b->priority;
    };
    // A swallower goes before every delegate of its priority, any other after them.
    auto pos = swallowsTouches ? std::lower_bound(_entries.begin(), _entries.end(), entry, byPriority)
                               : std::upper_bound(_entries.begin(), _entries.end(), entry, byPriority);
    // With priorities 0, 5, 5, 9 in the list, a swallowing delegate of priority 5 goes in at index
    // 1, any other at index 3.
    _entries.insert(pos, std::move(entry));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if ((*it)->delegate == delegate) {
            (*it)->removed = true;
            // The erase invalidates `it`, and a delegate has one entry at most, so the search ends
            // here.
            _entries.erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (_touches.count(id)) {
        // The host lost an end; finish the stale touch before starting anew.
        touchCancelled(id, location);
    }
    // Tested after the stale touch is cancelled, so its claimers hear of that even while
    // dispatching is off.
    if (!_enabled) return;
    ActiveTouch active;
    active.touch = new Touch(id, location);
    const std::vector<std::shared_ptr<Entry>> snapshot = _entries;
    Touch* touch = active.touch;
    touch->retain();  // held across callbacks
    // Stored before the callbacks, so that one of them can already cancel this touch.
    _touches[id] = active;
    for (const auto& entry : snapshot) {
        if (entry->removed) continue;
        if (!entry->delegate->onTouchBegan(touch)) continue;
        if (entry->removed) continue;  // removed itself while claiming
        // Looked up again because a callback may have erased the touch or begun another under the
        // same id. The retained pointer tells them apart: its address cannot be reused yet.
        auto it = _touches.find(id);
        if (it == _touches.end() || it->second.touch != touch) break;  // cancelled meanwhile
        it->second.claimedBy.push_back(entry);
        if (entry->swallows) break;
    }
    auto it = _touches.find(id);
    if (it != _touches.end() && it->second.touch == touch && it->second.claimedBy.empty()) {
        _touches.erase(it);
        touch->release();
    }
    touch->release();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) { finish(id, location, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, const Vec2& location) { finish(id, location, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, const Vec2& location) { finish(id, location, Phase::Cancelled); }

void TouchDispatcher::finish(int id, const Vec2& location, Phase phase) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch* touch = it->second.touch;
    const std::vector<std::shared_ptr<Entry>> claimed = it->second.claimedBy;
    touch->retain();
    // An ended touch leaves the map before the callbacks run, so a cancelAllTouches from one of
    // them does not finish it twice.
    if (phase != Phase::Moved) {
        _touches.erase(it);
        touch->release();  // the map's reference
    }
    touch->moveTo(location);
    for (const auto& entry : claimed) {
        if (entry->removed) continue;
        switch (phase) {
            case Phase::Moved: entry->delegate->onTouchMoved(touch); break;
            case Phase::Ended: entry->delegate->onTouchEnded(touch); break;
            case Phase::Cancelled: entry->delegate->onTouchCancelled(touch); break;
        }
    }
    touch->release();
}

void TouchDispatcher::cancelAllTouches() {
    // Ids are collected first because touchCancelled erases from the map. A touch that a callback
    // has finished meanwhile is ignored by finish.
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& kv : _touches) ids.emplace_back(kv.first, kv.second.touch->getLocation());
    for (auto& [id, where] : ids) touchCancelled(id, where);
}

}  // namespace eng
