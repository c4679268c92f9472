#include "engine/actions/CallFunc.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->_function = std::move(function);
    a->autorelease();
    return a;
}

void CallFunc::update(float) {
    if (!_target) return;
    // The callback may stop this action (and drop the last other reference
    // to what it captured); keep our own copy alive while it runs.
    auto function = _function;
    if (function) function();
}

CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }

}  // namespace eng
