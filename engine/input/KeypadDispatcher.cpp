#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

namespace eng {

void KeypadDispatcher::addBackListener(const void* owner, Listener listener) {
    removeBackListener(owner);
    if (listener) _listeners.push_back({owner, std::move(listener)});
}

void KeypadDispatcher::removeBackListener(const void* owner) {
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [&](const Entry& e) { return e.owner == owner; }),
                     _listeners.end());
}

bool KeypadDispatcher::hasBackListener(const void* owner) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const Entry& e) { return e.owner == owner; });
}

bool KeypadDispatcher::dispatchBack() {
    if (_listeners.empty()) return false;
    // A copy: the listener may remove itself and free what it captured.
    Listener top = _listeners.back().listener;
    top();
    return true;
}

}  // namespace eng
