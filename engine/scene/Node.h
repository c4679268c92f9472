// The scene-graph node: a transform (position, anchor, content size, scale,
// rotation), a colour and opacity that may cascade to the children, children
// ordered by local z (equal z: in the order they were added), and the node's
// timers and actions. Coordinates are design points, y up; rotation is in
// degrees, positive clockwise.
//
// Drawing: visit() sorts the children by z (stable), then draws the
// children with z < 0, the node itself (draw), then the children with z >= 0.
// Subclasses that show something override draw().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Public so that subclasses can use createAutoreleased<T>().
    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy -------------------------------------------------------
    // Without a z the child keeps its own local z (0 unless set); without a
    // tag it keeps its own tag. Subclasses overriding the three-argument form
    // should add `using Node::addChild;`.
    void addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, kInvalidTag); }
    void addChild(Node* child, int localZOrder) { addChild(child, localZOrder, kInvalidTag); }
    virtual void addChild(Node* child, int localZOrder, int tag);
    // cleanup = true also stops the child's actions and timers (and its
    // children's); pass false to re-add the child elsewhere.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sorted by (z, order of arrival) once the node has been drawn or
    // sortAllChildren() was called; until then in the order they were added.
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void reorderChild(Node* child, int localZOrder);
    // Stops actions and timers of this node and all its descendants.
    virtual void cleanup();

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // Untyped slot for the owner's bookkeeping; never dereferenced here.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // A new z puts the node after its equal-z siblings.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return _localZOrder; }

    // --- transform -------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Normalised: (0,0) lower-left, (0.5,0.5) centre, (1,1) upper-right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // Meaningful when x and y scales are equal; otherwise the x scale.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, positive clockwise (on screen, y up).
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle through the node-to-parent transform: an
    // axis-aligned box in the parent's space.
    Rect getBoundingBox() const;

    // --- colour and opacity ------------------------------------------------
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // When enabled, this node's displayed opacity (colour) multiplies into
    // its children's. Off by default.
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- actions -----------------------------------------------------------
    // Returns the action that runs: a copy when `action` already runs elsewhere.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling --------------------------------------------------------
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
    // Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Fires repeat + 1 times (or forever) every interval seconds after delay.
    void schedule(Callback callback, const std::string& key, float interval = 0.f, unsigned repeat = kRepeatForever,
                  float delay = 0.f);
    void scheduleOnce(Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses (resumes) this node's timers, update and actions; not its children's.
    virtual void pause();
    virtual void resume();

    // --- life cycle ----------------------------------------------------------
    // Called when the node joins (leaves) the running scene. Overrides must
    // call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _running; }

    // --- drawing -------------------------------------------------------------
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node alone; nodeToWorld maps content space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity);
    void sortAllChildren();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }

protected:
    void setParent(Node* parent) { _parent = parent; }
    void detachChild(std::size_t index, bool cleanup);
    bool isTimerPaused() const { return !_running || _paused; }

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderDirty = false;
    uint64_t _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;
    void* _userData = nullptr;
    int _localZOrder = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _rotation = 0.f;
    bool _visible = true;

    Color3B _realColor;
    Color3B _displayedColor;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeColor = false;
    bool _cascadeOpacity = false;

    bool _running = false;
    bool _paused = false;
    bool _transitionFinished = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
};

}  // namespace eng
