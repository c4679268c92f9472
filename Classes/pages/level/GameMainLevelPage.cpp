#include "pages/level/GameMainLevelPage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

GameMainLevelPage* GameMainLevelPage::create(GameMainPage* map, int level) {
    (void)map;
    (void)level;
    return autoreleased(new GameMainLevelPage());
}

void GameMainLevelPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
