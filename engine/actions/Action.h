// Base of every action. An action is run on one node (its target) by the
// ActionManager: startWithTarget once, step(dt) every frame until isDone(),
// then stop(). stop() is also called when the action is removed early (the
// node stops it, is cleaned up or destroyed), so it is the one place to undo
// or finish whatever the action started.
#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Overrides must call Action::stop() (directly or through their base).
    virtual void stop();
    virtual void step(float dt) = 0;
    // t in 0..1 for timed actions; the last update is exactly 1.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;
    // A fresh, not yet started copy (autoreleased) with the same parameters
    // and no tag; null (and a log line) for actions that cannot be copied.
    // Game subclasses override it if they want to be copied.
    virtual Action* clone() const;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

}  // namespace eng
