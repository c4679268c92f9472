/*
 * Asks a yes or no question and requests the video only on yes; the page pays nothing itself. It
 * uses the same page tag as the booster offer and gives the level's tag back on exit.
 */
#include "pages/rewards/IsWatchVideo.h"

#include "bridge/SmsHelper.h"
#include "engine/text/Label.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/RewardWidgets.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

IsWatchVideo* IsWatchVideo::create() { return autoreleased(new IsWatchVideo()); }

void IsWatchVideo::onEnter() {
    UIPage::onEnter();
    takePageTag(SCENE_BUY_ITEM);
    setTouchArea(2, 2, 3);
    addRewardPanel(this, "Energy bottle");
    // The buttons carry their own signs; the words stand under them.
    const char* words[2] = {"Yes", "No"};
    // Words and blocks run in step: k = 0 puts Yes on block 2 and k = 1 puts No on block 3,
    // matching the release handler.
    for (int k = 0; k < 2; ++k)
        if (eng::Label* l = rewardLabel(words[k], 30, kPanelText)) {
            l->setPosition(0, -70);
            appendNode(2 + k, l, 4);
        }
    if (eng::Label* l = rewardLabel("Watch video to fill the \ngalss bottle for free?", 25, kPanelText))
        appendNode(4, l, 4);
}

void IsWatchVideo::onExit() {
    releaseTagIfCurrent(SCENE_BUY_ITEM, SCENE_GAME);
    UIPage::onExit();
}

void IsWatchVideo::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2) {
        // The page closes before the video is requested, so the offer is no longer open when the
        // result arrives. Nothing after this call reads a member.
        closePage(this);
        SmsHelper::track("dazhao", "click", "--");
        requestRewardVideo(2);
    } else if (block == 3) {
        closePage(this);
    }
}

void IsWatchVideo::keyBackClicked() {
    // The guard leaves the key to whichever page holds the current tag.
    if (!isCurrentPageTag(SCENE_BUY_ITEM)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
