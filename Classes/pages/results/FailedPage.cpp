/*
 * Shows how a lost level ended and leads back to the map. onEnter() copies the target counters,
 * draws the score and star bar, and only then has initTargetInfo() read the level's data again for
 * the target panel. Both buttons leave by the same route; a retry differs only by the flag it sets
 * in the scene manager.
 */
#include "pages/results/FailedPage.h"

#include <cstdio>

#include "bridge/SmsHelper.h"
#include "data/CFileManager.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/LeaveLevel.h"
#include "pages/level/TargetPanel.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kMap = 2, kTargets = 3, kTitle = 4, kScore = 5, kStarBar = 6, kRetry = 7, kBanner = 8;
}

FailedPage* FailedPage::create(MainPage* page) { return autoreleased(new FailedPage(page)); }

void FailedPage::onEnter() {
    UIPage::onEnter();
    // Taken before initTargetInfo() reads the level again, so that the panel shows what was left
    // when play ended. The counters' tags serve as indexes, which is why the array has 16 places
    // for tags up to 15.
    for (int tag = NUM_AIM_ICE; tag <= NUM_AIM_COLOR6; ++tag) m_remaining[tag] = PlayServices::num(tag);
    const int level = PlayServices::num(NUM_LEVEL);
    const int score = PlayServices::num(NUM_SCORE);
    DialogLook::panel(this);
    DialogLook::caption(this, kBanner, "Out of moves", 56, eng::Color3B(150, 30, 70));
    char text[64];
    std::snprintf(text, sizeof text, "level %d", level);
    DialogLook::caption(this, kTitle, text, 60, eng::Color3B(120, 40, 80));
    std::snprintf(text, sizeof text, "Score %d", score);
    DialogLook::caption(this, kScore, text, 60, eng::Color3B(255, 170, 30));
    // The star bar before the level's data is read again (it holds the thresholds too).
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    DialogLook::starBar(this, kStarBar, score, thresholds, false);
    DialogLook::button(this, kMap, DialogLook::Button::Orange, "Map");
    DialogLook::button(this, kRetry, DialogLook::Button::Green, "Retry");
    initTargetInfo();
    PlayFx::after(this, 1.0f, [this](eng::Node*) { showAds(); });
    setTouchArea(2, kMap, kRetry);
}

void FailedPage::initTargetInfo() {
    CFileManager* files = CFileManager::sharedFileManager();
    // Called for the level mode it leaves in the file manager; the progress itself comes from the
    // saved remainders.
    files->getLevelData(PlayServices::num(NUM_LEVEL));
    TargetPanel::fillProgress(getNodeIn(kTargets), files->m_nLevelMode, m_remaining);
}

void FailedPage::showAds() { SmsHelper::showAds(3); }

void FailedPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block != kMap && block != kRetry) return;
    // Set before leaving, so that the flag is already there when the map comes up. The map button
    // leaves it as it is.
    if (block == kRetry) CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
    // Copied first, because closing the page may free it and its members with it.
    MainPage* page = m_pMainPage;
    closePage(this);
    leaveLevelToMap(page);
}

}  // namespace KITE_GAME_LIB
