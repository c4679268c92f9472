#include "pages/results/FailedPage.h"

#include <cstdio>

#include "pages/PageHelpers.h"
#include "pages/level/LeaveLevel.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

FailedPage* FailedPage::create(MainPage* page) { return autoreleased(new FailedPage(page)); }

void FailedPage::onEnter() {
    UIPage::onEnter();
    char text[64];
    std::snprintf(text, sizeof text, "level %d", PlayServices::num(NUM_LEVEL));
    blockLabel(this, 4, text, 60);
    blockLabel(this, 5, std::to_string(PlayServices::num(NUM_SCORE)), 60);
    setTouchArea(2, 2, 7);
}

void FailedPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block != 2 && block != 7) return;
    if (block == 7) CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
    MainPage* page = m_pMainPage;
    removeFromParent();
    leaveLevelToMap(page);
}

}  // namespace KITE_GAME_LIB
