// A full-screen container node. A layer can also take touches: after
// setTouchEnabled(true) it is registered with the director's touch
// dispatcher while it is running, and receives the TouchDelegate calls.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node, public TouchDelegate {
public:
    Layer() = default;
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // priority: lower is asked first; swallows: a claimed touch goes to no one else.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return _swallowsTouches; }

    bool onTouchBegan(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

protected:
    void registerTouches();
    void unregisterTouches();

    bool _touchEnabled = false;
    bool _touchRegistered = false;
    int _touchPriority = 0;
    bool _swallowsTouches = false;
};

}  // namespace eng
