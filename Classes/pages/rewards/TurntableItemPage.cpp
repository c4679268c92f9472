/*
 * Shows one prize picture, chosen by the index given at creation; index 3 loads
 * jiangli/jiangli3.png.
 */
#include "pages/rewards/TurntableItemPage.h"

#include "pages/PageHelpers.h"
#include "pages/rewards/RewardWidgets.h"

namespace KITE_GAME_LIB {

TurntableItemPage* TurntableItemPage::create(int index) { return autoreleased(new TurntableItemPage(index)); }

TurntableItemPage::TurntableItemPage(int index) : UIPage(kForm, true), m_nIndex(index) {
    touchOnReady = false;
    setPosition(0, 0);
}

void TurntableItemPage::onEnter() {
    UIPage::onEnter();
    // Entering the scene again must not append a second picture over the first.
    if (m_bShown) return;
    m_bShown = true;
    appendNode(2, rewardSprite("jiangli/jiangli" + std::to_string(m_nIndex) + ".png"), 4);
}

}  // namespace KITE_GAME_LIB
