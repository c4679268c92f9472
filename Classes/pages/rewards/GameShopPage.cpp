#include "pages/rewards/GameShopPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

GameShopPage* GameShopPage::create() {
    return autoreleased(new GameShopPage());
}

void GameShopPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
