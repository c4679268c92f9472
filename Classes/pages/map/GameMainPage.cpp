#include "pages/map/GameMainPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

GameMainPage* GameMainPage::create() {
    return autoreleased(new GameMainPage());
}

void GameMainPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
