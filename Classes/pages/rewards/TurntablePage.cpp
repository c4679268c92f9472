#include "pages/rewards/TurntablePage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

TurntablePage* TurntablePage::create() {
    return autoreleased(new TurntablePage());
}

void TurntablePage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
