/*
 * Moves a container inside a fixed window by finger, by fling or by a timed ease. Whatever the
 * source, the position is changed in applyOffset(), which clamps it and tells the delegate. Touch
 * handlers move the container at once and collect the distance in pendingDelta_; update() turns
 * that into a speed each frame. On release the speed decides whether a fling starts, and later
 * updates carry it on. In update() a drag comes before an ease, and an ease before a fling.
 */
#include "engine/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
constexpr float kAnimatedScrollTime = 0.15f;
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        // The view has not been autoreleased yet, so it is deleted directly.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // The view size comes before the container, so that the container's first offset is clamped
    // against the real window.
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    Layer::setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // Node's version is called by name because this class's own setContentSize() resizes the
    // container instead.
    Node::setContentSize(size);
    if (container_) applyOffset(getContentOffset());
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) return;  // the layer's own set-up, before there is a container
    container_->setContentSize(size);
    // A new size moves the limits. With a view 300 wide and content cut from 1000 to 500, the
    // lowest offset goes from -700 to -200, and a container at -600 is pulled to -200.
    applyOffset(getContentOffset());
}

Size ScrollView::getContentSize() const { return container_ ? container_->getContentSize() : Size(); }

// Swaps the scrolled node, ignoring null and the current container. The new node keeps its own
// position as the starting offset, as far as the limits allow.
void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_);
    container_ = container;
    // The offset arithmetic takes the position to be the container's bottom-left corner, which
    // needs a zero anchor.
    container_->setAnchorPoint(Vec2(0, 0));
    addChild(container_, 0);
    applyOffset(container_->getPosition());
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2(0, 0);
    const Size c = container_->getContentSize();
    // Scale counts: a view of 300 over content of 500 at scale 2 gives 300 - 1000 = -700. Content
    // smaller than the view gives 0, which pins it to the bottom-left corner.
    return Vec2(std::min(0.f, viewSize_.width - c.width * container_->getScaleX()),
                std::min(0.f, viewSize_.height - c.height * container_->getScaleY()));
}

Vec2 ScrollView::clamp(Vec2 o) const {
    const Vec2 lo = minContainerOffset();
    return Vec2(std::max(lo.x, std::min(0.f, o.x)), std::max(lo.y, std::min(0.f, o.y)));
}

// Removes movement along a locked axis. It filters drags and flings; setContentOffset() does not
// pass through it.
Vec2 ScrollView::allowed(Vec2 d) const {
    if (direction_ == Direction::Vertical) d.x = 0;
    if (direction_ == Direction::Horizontal) d.y = 0;
    return d;
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(0, 0); }

void ScrollView::applyOffset(Vec2 offset) {
    if (!container_) return;
    const Vec2 next = clamp(offset);
    const Vec2 now = container_->getPosition();
    // Compared after clamping, so pushing against an end sends the delegate nothing.
    if (next.x == now.x && next.y == now.y) return;
    container_->setPosition(next);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// Ends a fling in either mode. The animated form only records start and target; update() does the
// moving, and each step is clamped again in case the limits change on the way.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    flinging_ = false;
    if (!animated) {
        animating_ = false;
        applyOffset(offset);
        return;
    }
    animFrom_ = getContentOffset();
    animTo_ = clamp(offset);
    animTime_ = 0.f;
    animating_ = true;
}

void ScrollView::stopMotion() {
    flinging_ = animating_ = false;
    velocity_ = Vec2(0, 0);
}

void ScrollView::setTouchEnabled(bool enabled) {
    if (!enabled) {
        dragging_ = false;
        // Clearing the id frees the view for a new finger and makes it ignore the end event of the
        // dropped one.
        touchId_ = -1;
        stopMotion();
    }
    Layer::setTouchEnabled(enabled);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // Speed tracking, eases and flings all advance in update(), so without this only direct
    // dragging would work.
    scheduleUpdate();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: a second touch is refused while touchId_ is taken.
    if (!isVisible() || !_touchEnabled || touchId_ != -1) return false;
    // A view can be visible itself while an ancestor is hidden, so the whole chain is checked.
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (local.x < 0 || local.y < 0 || local.x > viewSize_.width || local.y > viewSize_.height) return false;
    // A finger put down during a fling or an ease catches the content where it is.
    stopMotion();
    touchId_ = touch->getId();
    dragging_ = true;
    pendingDelta_ = Vec2(0, 0);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!dragging_ || touch->getId() != touchId_) return;
    // The finger's movement in the view's own space (a scaled parent scales it).
    const Vec2 d = allowed(convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation()));
    // Collects the finger's movement even where the clamp holds the container still, so the speed
    // follows the finger and not the content.
    pendingDelta_ = pendingDelta_ + d;
    applyOffset(getContentOffset() + d);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Has to run before dragging_ is cleared, as onTouchMoved() ignores a finger that is not
    // dragging.
    onTouchMoved(touch);  // the lift point may differ from the last move
    dragging_ = false;
    touchId_ = -1;
    // Movement not yet taken into the speed belongs to the last frame.
    if (pendingDelta_.x != 0 || pendingDelta_.y != 0) {
        // lastDt_ starts at 1/60 and update() stores only positive values, so the division is
        // defined. With 10 units pending, a last frame of 0.02 s and no earlier speed, v is 500
        // and the fling starts at 250.
        const Vec2 v(pendingDelta_.x / lastDt_, pendingDelta_.y / lastDt_);
        velocity_ = Vec2(0.5f * (velocity_.x + v.x), 0.5f * (velocity_.y + v.y));
        pendingDelta_ = Vec2(0, 0);
    }
    flinging_ = std::hypot(velocity_.x, velocity_.y) >= kMinFlingSpeed;
    if (!flinging_) velocity_ = Vec2(0, 0);
}

// Unlike a lift, a cancelled touch leaves no fling behind.
void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    dragging_ = false;
    touchId_ = -1;
    stopMotion();
}

void ScrollView::update(float dt) {
    // Keeps a zero frame time out of the divisions here and in onTouchEnded().
    if (dt <= 0) return;
    lastDt_ = dt;
    if (dragging_) {
        // The speed follows the finger, smoothed over two frames; a finger
        // that rests lets it fall away.
        const Vec2 v(pendingDelta_.x / dt, pendingDelta_.y / dt);
        // With the finger at rest v is 0, so the speed halves each frame: 400, 200, 100.
        velocity_ = Vec2(0.5f * (velocity_.x + v.x), 0.5f * (velocity_.y + v.y));
        pendingDelta_ = Vec2(0, 0);
        return;
    }
    if (animating_) {
        animTime_ = std::min(kAnimatedScrollTime, animTime_ + dt);
        // Eases out: halfway through the time, e is 1 - 0.5 * 0.5 = 0.75 of the way. The cap on
        // animTime_ lets t reach exactly 1, so the last step lands on the target.
        const float t = animTime_ / kAnimatedScrollTime, e = 1.f - (1.f - t) * (1.f - t);
        applyOffset(Vec2(animFrom_.x + (animTo_.x - animFrom_.x) * e, animFrom_.y + (animTo_.y - animFrom_.y) * e));
        if (animTime_ >= kAnimatedScrollTime) animating_ = false;
        return;
    }
    if (!flinging_) return;
    const Vec2 before = getContentOffset();
    const Vec2 wanted = before + allowed(Vec2(velocity_.x * dt, velocity_.y * dt));
    applyOffset(wanted);
    const Vec2 after = getContentOffset();
    // At an end the speed along that axis is spent.
    if (after.x != wanted.x) velocity_.x = 0;
    if (after.y != wanted.y) velocity_.y = 0;
    // Raising to the power of dt makes the slowdown independent of frame rate: two steps of half a
    // second keep 0.05 in total, the same as one step of a second.
    const float keep = std::pow(kDecelerationPerSecond, dt);
    velocity_ = Vec2(velocity_.x * keep, velocity_.y * keep);
    if (std::hypot(velocity_.x, velocity_.y) < kMinFlingSpeed) stopMotion();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!clipping_ || !isVisible()) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    const Vec2 a = toWorld.apply(Vec2(0, 0)), b = toWorld.apply(Vec2(viewSize_.width, viewSize_.height));
    // Taking the minimum and the absolute difference keeps the rectangle's size positive when a
    // negative scale swaps the corners.
    renderer.setClipRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
    Layer::visit(renderer, parentToWorld);
    renderer.clearClipRect();
}

}  // namespace eng
