/*
 * Runs the dialogs shown over a level: pause, item purchase, video offer and ads offer. The first
 * three report themselves to the scene manager on entering and hand back to SCENE_GAME on leaving.
 * Touches arrive in onReleaseEventHappen, and each dialog ends through closePage, which takes it
 * off its parent.
 */
#include "pages/LevelDialogs.h"

#include "engine/base/Log.h"
#include "pages/MainPage.h"
#include "pages/SmsHelper.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
bool s_adsEnabled = false;

// The caller gets a page it does not own and must add it to a parent or retain it to keep it.
template <class T>
T* autoreleased(T* page) {
    page->autorelease();
    return page;
}

void closePage(UIPage* page) {
    // The parent may hold the last reference, so this one keeps the page alive until removal has
    // finished. After release the page may be gone, and callers must not touch its members.
    page->retain();
    page->removeFromParent();
    page->release();
}
}  // namespace

PausePage* PausePage::create(MainPage* page) { return autoreleased(new PausePage(page)); }

void PausePage::onEnter() {
    UIPage::onEnter();
    CSceneManager::sharedSceneManager()->enterPage(SCENE_PAUSE);
    setSequntialTouchArea(0, 8);
    registerBackKey();
}

void PausePage::onExit() {
    CSceneManager::sharedSceneManager()->leavePage(SCENE_GAME);
    UIPage::onExit();
}

void PausePage::onReleaseEventHappen(eng::Vec2, int) { closePage(this); }

void PausePage::keyBackClicked() {
    // Ignores the key while another page is on top of the pause page.
    if (!CSceneManager::sharedSceneManager()->isCurrent(SCENE_PAUSE)) return;
    unregisterBackKey();
    closePage(this);
}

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

IsWatchVideo* IsWatchVideo::create() { return autoreleased(new IsWatchVideo()); }

void IsWatchVideo::onEnter() {
    UIPage::onEnter();
    // Enters under the same scene id as BuyItemPage, so the scene manager cannot tell the two
    // apart by id.
    CSceneManager::sharedSceneManager()->enterPage(SCENE_BUY_ITEM);
    setTouchArea(2, 2, 3);
}

void IsWatchVideo::onExit() {
    CSceneManager::sharedSceneManager()->leavePage(SCENE_GAME);
    UIPage::onExit();
}

void IsWatchVideo::onReleaseEventHappen(eng::Vec2, int block) {
    // Only block 3 asks for the reward; a touch on another block just closes the page.
    if (block == 3) {
        SmsHelper::track("video", "click", "--");
        SmsHelper::getFreeMoney(2);
    }
    closePage(this);
}

ADsPage* ADsPage::create(MainPage* page) { return autoreleased(new ADsPage(page)); }

bool ADsPage::enabled() { return s_adsEnabled; }
void ADsPage::setEnabled(bool on) { s_adsEnabled = on; }

void ADsPage::accept() {
    // Copied first, because closePage may destroy this object and its members with it.
    MainPage* page = m_pMainPage;
    closePage(this);
    if (page) page->showAdsEffect();
}

void ADsPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2)
        accept();
    else
        closePage(this);
}

}  // namespace KITE_GAME_LIB
