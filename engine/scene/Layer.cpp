/*
 * Sizes a node to the window and keeps its touch registration in step with two conditions: touches
 * are enabled and the node is running. _touchRegistered records the actual state, so registering
 * or unregistering twice does nothing.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace eng {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() { unregisterTouches(); }

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    // Off stage only the wish is stored; onEnter acts on it.
    if (!_running) return;
    if (enabled) registerTouches();
    else unregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    // The dispatcher is given the priority when the layer registers, so a new value takes a fresh
    // registration.
    if (_touchRegistered) {
        unregisterTouches();
        registerTouches();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (_swallowsTouches == swallows) return;
    _swallowsTouches = swallows;
    if (_touchRegistered) {
        unregisterTouches();
        registerTouches();
    }
}

bool Layer::onTouchBegan(Touch*) { return false; }

void Layer::registerTouches() {
    if (_touchRegistered) return;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, _touchPriority, _swallowsTouches);
    _touchRegistered = true;
}

void Layer::unregisterTouches() {
    if (!_touchRegistered) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    _touchRegistered = false;
}

void Layer::onEnter() {
    // Node::onEnter enters the children, so this layer registers ahead of them.
    if (_touchEnabled) registerTouches();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouches();
    Node::onExit();
}

}  // namespace eng
