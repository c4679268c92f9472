#include "pages/dialogs/PausePage.h"

#include "engine/base/Log.h"
#include "pages/PageHelpers.h"
#include "pages/level/MainPage.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

PausePage* PausePage::create(MainPage* page) { return autoreleased(new PausePage(page)); }

void PausePage::onEnter() {
    UIPage::onEnter();
    CSceneManager::sharedSceneManager()->enterPage(SCENE_PAUSE);
    setSequntialTouchArea(0, 8);
    registerBackKey(SCENE_PAUSE);
}

void PausePage::onExit() {
    CSceneManager::sharedSceneManager()->leavePage(SCENE_GAME);
    UIPage::onExit();
}

void PausePage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

void PausePage::keyBackClicked() {
    if (!CSceneManager::sharedSceneManager()->isCurrent(SCENE_PAUSE)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
