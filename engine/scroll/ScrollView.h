// A window onto a container larger than itself, moved with a finger.
//
// The view is a layer of `viewSize` whose origin is its bottom-left corner;
// the container is its child and the content offset is the container's
// position: 0 shows the container's bottom-left corner at the view's, and
// offsets run from minContainerOffset() (= view size - content size, the far
// end shown) up to 0. Every offset given is clamped into that range.
//
// Touch: a finger that comes down inside the view drags the container along
// the allowed directions; on release the container keeps the finger's speed
// and slows down (a fling), stopping at the ends. The view claims touches but
// never swallows them, so whatever lies under it (a page that tells taps by
// how far the finger moved) still receives the same touch. Touch can be
// switched off (a dialog on top) without hiding the view.
//
// The delegate hears scrollViewDidScroll after every change of the offset:
// drags, flings and setContentOffset alike.
#pragma once

#include "engine/scene/Layer.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // container: the node to scroll (a new empty node when null).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    Size getViewSize() const { return viewSize_; }
    // The scrolled area: the container's content size.
    void setContentSize(const Size& size) override;
    Size getContentSize() const;
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    // animated: eases to the offset over 0.15 s (the delegate hears each step).
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }

    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Touch on/off: off drops a drag in progress and stops a fling.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Clips drawing to the view's rectangle (on by default).
    void setClippingToBounds(bool clip) { clipping_ = clip; }

    bool isDragging() const { return dragging_; }
    // A fling (or an animated offset) is running.
    bool isScrolling() const { return flinging_ || animating_; }
    Vec2 getFlingVelocity() const { return velocity_; }
    // Fraction of the speed left after one second of a fling.
    static constexpr float kDecelerationPerSecond = 0.05f;
    // A fling slower than this (units per second) stops.
    static constexpr float kMinFlingSpeed = 20.f;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Vec2 clamp(Vec2 offset) const;
    Vec2 allowed(Vec2 delta) const;
    void applyOffset(Vec2 offset);
    void stopMotion();

    Size viewSize_;
    Node* container_ = nullptr;
    Direction direction_ = Direction::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool clipping_ = true;
    bool dragging_ = false;
    int touchId_ = -1;
    Vec2 pendingDelta_;  // finger movement since the last frame
    Vec2 velocity_;      // units per second, smoothed over frames
    float lastDt_ = 1.f / 60.f;
    bool flinging_ = false;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0.f;
};

}  // namespace eng
