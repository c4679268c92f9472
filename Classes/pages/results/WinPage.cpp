#include "pages/results/WinPage.h"

#include <cstdio>

#include "pages/PageHelpers.h"
#include "pages/level/LeaveLevel.h"
#include "play/PlayContext.h"
#include "play/PlayRules.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

int WinPage::m_piStarNum = 0;

WinPage* WinPage::create(MainPage* page) { return autoreleased(new WinPage(page)); }

void WinPage::onEnter() {
    UIPage::onEnter();
    const int level = PlayServices::num(NUM_LEVEL);
    const int score = PlayServices::num(NUM_SCORE);
    char text[64];
    std::snprintf(text, sizeof text, "level %d", level);
    blockLabel(this, 9, text, 60);
    std::snprintf(text, sizeof text, "Best score %d", PlayServices::user(UD_BEST_SCORE_BASE + level));
    blockLabel(this, 7, text, 30);
    blockLabel(this, 5, std::to_string(score), 60);
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    m_piStarNum = PlayRules::starsFor(score, thresholds);
    for (int k = m_piStarNum; k < 3; ++k) setIsFunctionOpen(2 + k, false);
    setTouchArea(1, 6);
}

void WinPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 6) {
        CSceneManager::sharedSceneManager()->m_bOpenNextLevel = 1;
    } else if (block == 8) {
        CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
    } else {
        return;
    }
    MainPage* page = m_pMainPage;
    removeFromParent();
    leaveLevelToMap(page);
}

}  // namespace KITE_GAME_LIB
