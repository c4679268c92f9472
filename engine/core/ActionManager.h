// Runs the actions of every node, once per frame after the scheduler. It
// retains each action and each target that has actions, so a node being
// animated cannot disappear in the middle of its own action (a RemoveSelf in
// a sequence, a callback that removes the node); the target reference is
// given back at the end of the frame in which its last action ended.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // An action already running on some node is not shared (that would
    // re-target it): a copy runs instead. Returns the action that runs.
    Action* addAction(Action* action, Node* target, bool paused);
    // Each removal calls the action's stop().
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null = removed during this frame
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void detach(Element& element, std::size_t index);
    void sweep();

    std::vector<std::unique_ptr<Element>> _elements;  // in order of first action
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _updating = false;
};

}  // namespace eng
