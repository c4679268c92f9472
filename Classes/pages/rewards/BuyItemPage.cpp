#include "pages/rewards/BuyItemPage.h"

#include "pages/PageHelpers.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

BuyItemPage* BuyItemPage::create(int booster) { return autoreleased(new BuyItemPage(booster)); }

void BuyItemPage::onEnter() {
    UIPage::onEnter();
    CSceneManager::sharedSceneManager()->enterPage(SCENE_BUY_ITEM);
    setTouchArea(2, 2, 12);
}

void BuyItemPage::onExit() {
    CSceneManager::sharedSceneManager()->leavePage(SCENE_GAME);
    UIPage::onExit();
}

void BuyItemPage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

}  // namespace KITE_GAME_LIB
