#include "pages/rewards/RewardPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

RewardPage* RewardPage::create() {
    return autoreleased(new RewardPage());
}

void RewardPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
