#include "pages/level/LeaveLevel.h"

#include "pages/level/MainPage.h"

namespace KITE_GAME_LIB {

namespace {
std::function<void(MainPage*)>& leaveHandler() {
    static std::function<void(MainPage*)> handler;
    return handler;
}
}  // namespace

void setLeaveLevelHandler(std::function<void(MainPage*)> handler) { leaveHandler() = std::move(handler); }

void leaveLevelToMap(MainPage* page) {
    if (leaveHandler()) {
        leaveHandler()(page);
        return;
    }
    // Until the map exists the in-level page is simply closed.
    if (page) page->removeFromParent();
}

}  // namespace KITE_GAME_LIB
