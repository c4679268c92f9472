/*
 * Keeps back-key listeners in a vector used as a stack: adding pushes at the end, and a press
 * walks from the end until one entry accepts.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

namespace eng {

void KeypadDispatcher::addBackListener(const void* owner, Listener listener, Accepts accepts) {
    // Runs even for an empty listener, so adding one just drops the owner's entry.
    removeBackListener(owner);
    if (listener) _listeners.push_back({owner, std::move(listener), std::move(accepts)});
}

void KeypadDispatcher::removeBackListener(const void* owner) {
    _listeners.erase(
        std::remove_if(_listeners.begin(), _listeners.end(), [&](const Entry& e) { return e.owner == owner; }),
        _listeners.end());
}

bool KeypadDispatcher::hasBackListener(const void* owner) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const Entry& e) { return e.owner == owner; });
}

bool KeypadDispatcher::dispatchBack() {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
        if (it->accepts && !it->accepts()) continue;
        // A copy: the listener may remove itself and free what it captured.
        Listener chosen = it->listener;
        // The call may change _listeners and invalidate `it`, hence the immediate return.
        chosen();
        return true;
    }
    return false;
}

}  // namespace eng
