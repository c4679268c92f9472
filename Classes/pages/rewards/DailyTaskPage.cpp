#include "pages/rewards/DailyTaskPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

DailyTaskPage* DailyTaskPage::create() {
    return autoreleased(new DailyTaskPage());
}

void DailyTaskPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
