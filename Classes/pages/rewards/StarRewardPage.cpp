#include "pages/rewards/StarRewardPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

StarRewardPage* StarRewardPage::create() {
    return autoreleased(new StarRewardPage());
}

void StarRewardPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
