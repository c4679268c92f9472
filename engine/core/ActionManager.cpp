/*
 * Keeps one element per target node, with a vector giving the stepping order and a map giving
 * lookup by node. Adding an action retains it, and the first action of a node also retains the
 * node. Removal only empties the action's slot, so positions stay valid while update() is walking
 * the lists. sweep() later closes the gaps, drops elements with no actions and gives their node
 * references back.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

// Unlike detach(), this does not call stop() on the actions.
ActionManager::~ActionManager() {
    // At shutdown the targets may already be gone; only the actions are ours.
    for (auto& el : _elements)
        for (Action* a : el->actions)
            if (a) a->release();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// Returns null if an argument is null or a needed copy cannot be made; nothing is added then.
Action* ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logLevel(LogLevel::Warn, "ActionManager: addAction with a null %s", action ? "target" : "action");
        return nullptr;
    }
    if (action->getTarget()) {
        Action* copy = action->clone();
        logLevel(LogLevel::Warn, "ActionManager: action is already running on a node; %s",
                 copy ? "running a copy" : "not run");
        if (!copy) return nullptr;
        // Carries the tag over so that lookup and removal by tag also find the copy.
        copy->setTag(action->getTag());
        action = copy;
    }
    Element* el = find(target);
    if (!el) {
        auto owned = std::make_unique<Element>();
        el = owned.get();
        el->target = target;
        // The paused argument counts only for a new element. A node that already has one, even one
        // emptied but not yet swept, keeps its current state.
        el->paused = paused;
        // One reference per element, not per action; sweep() gives it back.
        target->retain();
        _elements.push_back(std::move(owned));
        _byTarget[target] = el;
    }
    action->retain();
    // Listed before it starts, so code reached from startWithTarget() can already find it by tag.
    el->actions.push_back(action);
    action->startWithTarget(target);
    return action;
}

void ActionManager::detach(Element& el, std::size_t index) {
    Action* a = el.actions[index];
    if (!a) return;
    // The slot is cleared before stop() runs. If a stop() hook removes the same action again, no
    // slot matches and the action is not released twice.
    el.actions[index] = nullptr;
    if (a->getTarget()) a->stop();
    a->release();
    // Emptied elements are swept at the end of the next update (or by
    // removeAllActions); until then the element keeps its target alive.
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A running action knows its node: no walk over every node's actions.
    if (Element* el = action->getTarget() ? find(action->getTarget()) : nullptr) {
        for (std::size_t i = 0; i < el->actions.size(); ++i)
            if (el->actions[i] == action) {
                detach(*el, i);
                return;
            }
    }
    // Reached when the action has no target or is not listed under it. An action found nowhere is
    // ignored.
    for (auto& el : _elements)
        for (std::size_t i = 0; i < el->actions.size(); ++i)
            if (el->actions[i] == action) {
                detach(*el, i);
                return;
            }
}

// Removes only the first match, in the order the actions were added.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* el = find(target);
    if (!el) return;
    for (std::size_t i = 0; i < el->actions.size(); ++i)
        if (el->actions[i] && el->actions[i]->getTag() == tag) {
            detach(*el, i);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* el = find(target);
    if (!el) return;
    // The size is read again on each turn, so a matching action that a stop() hook appends to this
    // node is visited too.
    for (std::size_t i = 0; i < el->actions.size(); ++i)
        if (el->actions[i] && el->actions[i]->getTag() == tag) detach(*el, i);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* el = find(target);
    if (!el) return;
    for (std::size_t i = 0; i < el->actions.size(); ++i) detach(*el, i);
}

// The pass limit bounds the repeats when hooks keep adding actions to elements already visited.
void ActionManager::removeAllActions() {
    // stop() hooks may add actions; repeat until nothing is left.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        for (std::size_t e = 0; e < _elements.size(); ++e) {
            Element* el = _elements[e].get();
            for (std::size_t i = 0; i < el->actions.size(); ++i)
                if (el->actions[i]) {
                    any = true;
                    detach(*el, i);
                }
        }
        if (!any) break;
    }
    // Sweeping during an update would erase elements that update() is still indexing, so there it
    // is left to the end of that update.
    if (!_updating) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* el = find(target);
    if (!el) return nullptr;
    for (Action* a : el->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// Slots emptied by detach() are not counted.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* el = find(target);
    if (!el) return 0;
    return static_cast<std::size_t>(
        std::count_if(el->actions.begin(), el->actions.end(), [](Action* a) { return a != nullptr; }));
}

// A node without an element is ignored, and the pause is not remembered for actions added later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* el = find(target)) el->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* el = find(target)) el->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* el = find(target);
    return el && el->paused;
}

// A nested call from an action's callback returns at once, so no action is stepped twice in one
// pass.
void ActionManager::update(float dt) {
    if (_updating) return;
    _updating = true;
    // Elements and actions added during this pass start stepping next frame.
    const std::size_t elementCount = _elements.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element* el = _elements[e].get();
        const std::size_t actionCount = el->actions.size();
        // The pause flag is tested before each action: if the first of three pauses its node, the
        // other two are not stepped in this frame.
        for (std::size_t i = 0; i < actionCount && !el->paused; ++i) {
            Action* a = el->actions[i];
            if (!a) continue;
            a->retain();  // it may be removed by its own callback
            a->step(dt);
            // Lists only grow during an update, so slot i is still this action's own. If it is now
            // null, the callback has already removed the action.
            if (el->actions[i] == a && a->isDone()) detach(*el, i);
            a->release();
        }
    }
    _updating = false;
    sweep();
}

// Closes the gaps, so [a, null, b] becomes [a, b], then drops each element left empty.
void ActionManager::sweep() {
    std::vector<Node*> released;
    for (auto& el : _elements)
        el->actions.erase(std::remove(el->actions.begin(), el->actions.end(), nullptr), el->actions.end());
    for (auto it = _elements.begin(); it != _elements.end();) {
        if ((*it)->actions.empty()) {
            released.push_back((*it)->target);
            // Must come before the element is erased: the key is read from it, and a leftover map
            // entry would point to freed memory.
            _byTarget.erase((*it)->target);
            it = _elements.erase(it);
        } else {
            ++it;
        }
    }
    // Deferred: the caller may be a method of the target itself.
    for (Node* target : released) target->autorelease();
}

}  // namespace eng
