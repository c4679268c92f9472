#include "pages/start/GameStartPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

GameStartPage* GameStartPage::create() {
    return autoreleased(new GameStartPage());
}

void GameStartPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
