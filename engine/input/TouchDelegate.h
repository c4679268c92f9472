// Receives the touches it claims. onTouchBegan returns true to claim the
// touch: the moves, the end or the cancel of that touch then come here.
#pragma once

namespace eng {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate();
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

}  // namespace eng
