#include "pages/results/RelifePage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

RelifePage* RelifePage::create() {
    return autoreleased(new RelifePage());
}

void RelifePage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
