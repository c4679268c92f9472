/*
 * Stores the rate, then leaves the inner action to the base initialiser.
 */
#include "engine/actions/EaseRateAction.h"

namespace eng {

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

}  // namespace eng
