/*
 * Binds an action to its node and releases it again: stop() clears _target but leaves
 * _originalTarget readable, and clone() refuses by default.
 */
#include "engine/actions/Action.h"

#include "engine/base/Log.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

Action* Action::clone() const {
    logLevel(LogLevel::Warn, "Action: this action type cannot be copied (no clone())");
    return nullptr;
}

}  // namespace eng
