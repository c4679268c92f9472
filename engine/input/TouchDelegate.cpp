#include "engine/input/TouchDelegate.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace eng {

// A delegate that forgets to unregister must not be called after it is gone.
TouchDelegate::~TouchDelegate() {
    if (Director::hasInstance()) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

}  // namespace eng
