#include "engine/actions/CallFuncN.h"

namespace eng {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* a = new CallFuncN();
    a->_function = std::move(function);
    a->autorelease();
    return a;
}

void CallFuncN::update(float) {
    if (!_target) return;
    // The callback may stop this action (and drop the last other reference
    // to what it captured); keep our own copy alive while it runs.
    auto function = _function;
    if (function) function(_target);
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_function); }

}  // namespace eng
