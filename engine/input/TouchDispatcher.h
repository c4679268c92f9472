// Hands touches to targeted delegates. A new touch is offered to the
// delegates in priority order (lower number first); each delegate that
// claims it (onTouchBegan returns true) then receives its moves and its end.
// A swallowing delegate that claims a touch keeps it from every delegate
// after it. Within one priority the swallowing delegates come first, the most
// recently added first (a modal dialog opened over a page is asked before the
// page, whichever registered first), then the others in the order they were
// added.
//
// Delegates may be added or removed from inside any callback: a removed
// delegate is never called again, an added one takes part from the next touch.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Touch;
class TouchDelegate;

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;

    // When disabled, new touches are ignored (touches already claimed still end).
    void setDispatchEvents(bool enabled) { _enabled = enabled; }
    bool isDispatchEvents() const { return _enabled; }

    // Hosts call these between frames, with design points.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch in progress (the app went to the background).
    void cancelAllTouches();

    std::size_t activeTouchCount() const { return _touches.size(); }

private:
    struct Entry {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long order;
        bool removed = false;
    };
    struct ActiveTouch {
        Touch* touch = nullptr;
        std::vector<std::shared_ptr<Entry>> claimedBy;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void finish(int id, const Vec2& location, Phase phase);

    std::vector<std::shared_ptr<Entry>> _entries;  // sorted by (priority, order)
    std::map<int, ActiveTouch> _touches;
    unsigned long _nextOrder = 0;
    bool _enabled = true;
};

}  // namespace eng
