// The device's back key. Listeners form a stack keyed by owner. The key goes
// to the most recently added listener that accepts it: a listener may come
// with a test (a page answers only while its page tag is current), and one
// without a test always accepts. Only one listener hears each press, so a
// dialog that closes on the key and hands the tag back to the page below does
// not pass the same press on to it. A listener may remove itself (or add
// another) while it handles the key.
#pragma once

#include <functional>
#include <vector>

namespace eng {

class KeypadDispatcher {
public:
    using Listener = std::function<void()>;
    using Accepts = std::function<bool()>;

    // Adding an owner again replaces its listener and moves it to the top.
    void addBackListener(const void* owner, Listener listener, Accepts accepts = {});
    void removeBackListener(const void* owner);
    void removeAllListeners() { _listeners.clear(); }
    bool hasBackListener(const void* owner) const;
    std::size_t listenerCount() const { return _listeners.size(); }

    // Returns false when no listener accepted the key.
    bool dispatchBack();

private:
    struct Entry {
        const void* owner;
        Listener listener;
        Accepts accepts;
    };
    std::vector<Entry> _listeners;
};

}  // namespace eng
