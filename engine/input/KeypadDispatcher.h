// The device's back key. Listeners form a stack keyed by owner: the most
// recently added one hears the key. A listener may remove itself (or add
// another) while it handles the key.
#pragma once

#include <functional>
#include <vector>

namespace eng {

class KeypadDispatcher {
public:
    using Listener = std::function<void()>;

    // Adding an owner again replaces its listener and moves it to the top.
    void addBackListener(const void* owner, Listener listener);
    void removeBackListener(const void* owner);
    void removeAllListeners() { _listeners.clear(); }
    bool hasBackListener(const void* owner) const;
    std::size_t listenerCount() const { return _listeners.size(); }

    // Returns false when nobody listens.
    bool dispatchBack();

private:
    struct Entry {
        const void* owner;
        Listener listener;
    };
    std::vector<Entry> _listeners;
};

}  // namespace eng
