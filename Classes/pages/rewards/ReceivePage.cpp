#include "pages/rewards/ReceivePage.h"

#include "pages/PageHelpers.h"

namespace KITE_GAME_LIB {

ReceivePage* ReceivePage::create(int kind, int count) {
    (void)kind;
    (void)count;
    return autoreleased(new ReceivePage());
}

void ReceivePage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
