/*
 * Keeps the node tree, turns each node's placement into transforms, and passes running state,
 * opacity and colour down from parent to child. A parent owns one reference to each child, while
 * _parent is a plain back pointer that is cleared when the child is detached. Timers and actions
 * live in the scheduler and action manager with the node as their target, and advance only while
 * it is running and not paused. Walks that call hooks or cleanup use a copy of the child list,
 * because those calls may change the list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"

namespace eng {
namespace {

// One counter serves all nodes, so numbers are unique and a later one always sorts after its
// equal-z siblings, whichever parent it came from.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

// Both pointers are kept for the node's whole life and used in the destructor, so the scheduler
// and action manager must outlive every node.
Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
}

bool Node::init() { return true; }

Node::~Node() {
    // Children are normally released by removeChild; a node destroyed with
    // children still attached (only at shutdown) lets go of them here.
    for (Node* child : _children) {
        // Cleared before the release, because a child retained elsewhere survives and would
        // otherwise point at a destroyed parent.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // The update callback captures a raw `this`, so no timer may outlast the node.
    _scheduler->unscheduleAllForTarget(this);
    _actionManager->removeAllActionsFromTarget(this);
    // A back listener owned by this node would call into freed memory.
    if (Director::hasInstance()) Director::getInstance()->getKeypadDispatcher()->removeBackListener(this);
}

// --- hierarchy -------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logLevel(LogLevel::Warn, "Node::addChild: null child");
        return;
    }
    // This also refuses adding the same child twice. To move a node, remove it from its old parent
    // first.
    if (child->_parent) {
        logLevel(LogLevel::Error, "Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        logLevel(LogLevel::Error, "Node::addChild: a node cannot be its own child");
        return;
    }
    // The list's own reference, which keeps an autoreleased child alive; detachChild gives it
    // back.
    child->retain();
    _children.push_back(child);
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    if (tag != kInvalidTag) child->_tag = tag;
    _reorderDirty = true;

    // A parent that does not cascade passes 255 and white, which leave the child's own values
    // unchanged when multiplied.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::white());

    // The hooks come last, when the child is fully linked and coloured. A child joining after the
    // transition has ended gets both calls at once, so it does not miss the second.
    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

// The exit hooks and cleanup run while the child is still attached, so they can still reach the
// parent. The list's reference is released at the very end, as that may destroy the child.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = _children[index];
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook has already removed the child, that removal also gave back the list's reference; a
    // second release would be one too many.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<std::size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Only the first match in the current list order goes; others with the same tag stay.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Hooks may add or remove children meanwhile; take them one at a time.
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) {
        // A hook of an earlier child may have detached this one or moved it to another parent.
        if (child->_parent != this) continue;
        // Keeps the child alive until removeChild has returned, even if the parent held the last
        // reference.
        child->retain();
        removeChild(child, cleanup);
        child->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry this value, so a search for it would return an arbitrary untagged
    // child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // The new number moves the child even when z is unchanged: with A, B, C at z 0,
    // reorderChild(A, 0) gives B, C, A after the next sort.
    child->_orderOfArrival = nextOrderOfArrival();
    _reorderDirty = true;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting. Without a parent the value
    // is just stored, and addChild(child) picks it up later.
    if (_parent) _parent->reorderChild(this, z);
    else _localZOrder = z;
}

void Node::sortAllChildren() {
    if (!_reorderDirty) return;
    // Compares z first and arrival second: (z 0, arrival 5), (z -1, arrival 9), (z 0, arrival 2)
    // becomes arrivals 9, 2, 5.
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot) child->cleanup();
}

// --- transform -------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
// Calls the virtual setters, so overrides of setScaleX and setScaleY see these values;
// setScale(float) writes the fields directly and bypasses them.
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) { _scaleX = sx; }
void Node::setScaleY(float sy) { _scaleY = sy; }
void Node::setRotation(float degrees) { _rotation = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    // parent = T(position) * R(-rotation) * S(scale) * T(-anchorInPoints)
    float c = 1.f, s = 0.f;
    // A whole number here means a multiple of 90 degrees. The size limit keeps the conversion to
    // int below in range.
    const float turns = _rotation / 90.f;
    if (std::isfinite(turns) && turns == std::floor(turns) && std::fabs(turns) < 1e6f) {
        // Quarter turns exactly: cos of 90 degrees is -4.4e-8 in float, not
        // 0, which leaves a quarter-turned sprite a hair off upright (and off
        // the filler's upright path for turned pictures).
        static const float kCos[4] = {1.f, 0.f, -1.f, 0.f}, kSin[4] = {0.f, -1.f, 0.f, 1.f};
        // C++ % keeps the sign, so 4 is added to bring negative turns into 0..3: -90 degrees gives
        // -1, then 3, while 450 gives 5, then 1.
        const int quarter = ((int(turns) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else if (_rotation != 0.f) {
        // The angle is negated because positive rotation is clockwise while y points up. The work
        // is done in double and rounded only at the end.
        const double radians = -static_cast<double>(_rotation) * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(radians));
        s = static_cast<float>(std::sin(radians));
    }
    const Vec2 ap = getAnchorPointInPoints();
    AffineTransform t;
    t.a = c * _scaleX;
    t.b = s * _scaleX;
    t.c = -s * _scaleY;
    t.d = c * _scaleY;
    // Chosen so that the anchor lands exactly on the position. With no rotation, scale 2, size
    // 40x20, anchor (0.5, 0.5) and position (100, 50), the anchor is at (20, 10) and the
    // translation is (60, 30); the node then covers (60, 30) to (140, 70), centred on (100, 50).
    t.tx = _position.x - (t.a * ap.x + t.c * ap.y);
    t.ty = _position.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last. Nothing is cached: each call walks up to the root.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one. A 40x20 node at the origin with anchor (0, 0), turned 90 degrees, gives x 0..20
    // and y -40..0, so Rect(0, -40, 20, 40). Children are not counted.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({_contentSize.width, 0}), t.apply({0, _contentSize.height}),
                             t.apply({_contentSize.width, _contentSize.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- colour and opacity ------------------------------------------------------

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // Starts from the parent's displayed colour, which already includes its ancestors where they
    // cascade, so there is no need to walk further up.
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Adding 127 rounds to the nearest value: 100 * 130 = 13000 gives 51, where plain division
    // would give 50. A factor of 255 returns the other value exactly, so opaque levels lose
    // nothing. The product is computed as int and does not overflow.
    _displayedOpacity = static_cast<uint8_t>((_realOpacity * parentOpacity + 127) / 255);
    const uint8_t forChildren = _cascadeOpacity ? _displayedOpacity : 255;
    // The whole subtree is updated at once, so drawing can read the stored value without looking
    // at the parents.
    for (Node* child : _children) child->updateDisplayedOpacity(forChildren);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    _displayedColor = Color3B(mul(_realColor.r, parent.r), mul(_realColor.g, parent.g), mul(_realColor.b, parent.b));
    const Color3B forChildren = _cascadeColor ? _displayedColor : Color3B::white();
    for (Node* child : _children) child->updateDisplayedColor(forChildren);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    // This node's own displayed value does not depend on its flag; only the children change.
    // Switching the flag off sends them 255, which brings back their own opacity.
    const uint8_t forChildren = _cascadeOpacity ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(forChildren);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    const Color3B forChildren = _cascadeColor ? _displayedColor : Color3B::white();
    for (Node* child : _children) child->updateDisplayedColor(forChildren);
}

// --- actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logLevel(LogLevel::Warn, "Node::runAction: null action");
        return nullptr;
    }
    // An action given to a node that is not running is added paused; onEnter resumes it.
    return _actionManager->addAction(action, this, isTimerPaused());
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    // The check keeps a node from stopping an action that was started on another one.
    if (action && action->getOriginalTarget() == this) _actionManager->removeAction(action);
}
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

// --- scheduling ------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update, so a subclass only has to override it.
    _scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, isTimerPaused());
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(Callback callback, const std::string& key, float interval, unsigned repeat, float delay) {
    if (!callback) {
        logLevel(LogLevel::Warn, "Node::schedule: empty callback for '%s'", key.c_str());
        return;
    }
    _scheduler->schedule(std::move(callback), this, key, interval, repeat, delay, isTimerPaused());
}

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
    // Interval 0 and repeat 0 mean a single call, made once the delay has passed.
    schedule(std::move(callback), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() {
    // The paused state is read before the timers go and set again afterwards, so dropping them
    // does not leave a paused node resumed.
    const bool paused = _scheduler->isTargetPaused(this);
    _scheduler->unscheduleAllForTarget(this);
    if (paused) _scheduler->pauseTarget(this);
}

void Node::pause() {
    // The flag outlasts leaving and re-entering the scene: onEnter resumes nothing while it is
    // set.
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    // Outside the running scene only the flag is cleared; the timers and actions start again at
    // the next onEnter.
    if (!_running) return;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
}

// --- life cycle ------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a hook meanwhile is entered by
    // addChild at once.
    _running = true;
    _transitionFinished = false;
    std::vector<Node*> snapshot = _children;
    // The running check passes over children that have already been entered, so none is entered
    // twice by this loop.
    for (Node* child : snapshot)
        if (child->_parent == this && !child->_running) child->onEnter();
    // Timers and actions resume only after the children have entered.
    if (!_paused) {
        _scheduler->resumeTarget(this);
        _actionManager->resumeTarget(this);
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk: a child that a hook adds gets this call from addChild, and is not in
    // the copy, so it is not called twice.
    _transitionFinished = true;
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

// Only passes the call on. The node still counts as running until onExit.
void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Pauses the targets without touching _paused, so onEnter can tell a node that merely left the
    // scene from one paused on purpose.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    // Cleared before the children exit, so a child added by a hook now is not entered into a scene
    // that is being left.
    _running = false;
    _transitionFinished = false;
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot)
        if (child->_parent == this && child->_running) child->onExit();
}

// --- drawing ---------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree and skips its sorting, but timers and actions go on.
    if (!_visible) return;
    sortAllChildren();
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    std::size_t i = 0;
    // Relies on the sort having put negative z first. Both loops share the index: with z -1, 0 and
    // 2 this one stops at 1, the node draws itself, and the second loop draws 0 and 2 on top.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld, _displayedOpacity);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

}  // namespace eng
