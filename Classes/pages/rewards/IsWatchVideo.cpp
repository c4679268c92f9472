#include "pages/rewards/IsWatchVideo.h"

#include "bridge/SmsHelper.h"
#include "pages/PageHelpers.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

IsWatchVideo* IsWatchVideo::create() { return autoreleased(new IsWatchVideo()); }

void IsWatchVideo::onEnter() {
    UIPage::onEnter();
    CSceneManager::sharedSceneManager()->enterPage(SCENE_BUY_ITEM);
    setTouchArea(2, 2, 3);
}

void IsWatchVideo::onExit() {
    CSceneManager::sharedSceneManager()->leavePage(SCENE_GAME);
    UIPage::onExit();
}

void IsWatchVideo::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 3) {
        SmsHelper::track("video", "click", "--");
        SmsHelper::getFreeMoney(2);
    }
    closePage(this);
}

}  // namespace KITE_GAME_LIB
