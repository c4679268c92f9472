/*
 * Shows the gem balance and a free-gems button whose state follows a cool-down shared with the
 * prize wheel. The cool-down is polled in update() on every frame, which closes or reopens the
 * button and rewrites the countdown, so the display corrects itself however the cool-down was
 * started. The page remembers the tag it was opened over and uses it to choose the tag it gives
 * back on exit.
 */
#include "pages/rewards/GameShopPage.h"

#include <algorithm>
#include <cstdio>

#include "engine/text/Label.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/RewardWidgets.h"
#include "player/CUserDataCenter.h"
#include "player/RewardRules.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kFreeGemsBlock = 3;
constexpr int kCloseBlock = 5;
}  // namespace

GameShopPage* GameShopPage::create() { return autoreleased(new GameShopPage()); }

void GameShopPage::onEnter() {
    UIPage::onEnter();
    // Has to be read before takePageTag(), which overwrites the current tag with the shop's own.
    m_nPreviousTag = CSceneManager::sharedSceneManager()->m_eCurSceneTag;
    takePageTag(SCENE_SHOP);
    setTouchArea(1, kCloseBlock);
    // The countdown label doubles as the sign that the contents are built, so entering the scene
    // again does not add them twice.
    if (!m_pCountdown) {
        addRewardPanel(this, "Gem shop");
        char text[32];
        std::snprintf(text, sizeof text, "%d", CUserDataCenter::sharedUserDataCenter()->getIntData(UD_DIAMOND));
        eng::Node* gem = rewardSprite("img/zuan.png");
        gem->setPosition(-50, 170);
        addChild(gem, 40);
        if (eng::Label* l = rewardLabel(text, 40, kPanelText)) {
            l->setAnchorPoint({0.f, 0.5f});
            l->setPosition(-10, 170);
            addChild(l, 40);
        }
        if (eng::Label* l = rewardLabel("video", 30)) appendNode(13, l, 4);
        if (eng::Label* l = rewardLabel("Get free gems", 25, {255, 115, 0})) appendNode(14, l, 4);
        const char* stickers[2] = {"40%\nOFF", "Free"};
        for (int k = 0; k < 2; ++k)
            if (eng::Label* l = rewardLabel(stickers[k], 25, {200, 30, 30})) {
                l->setRotation(-30.f);
                appendNode(15 + k, l, 4);
            }
        eng::Label* countdown = rewardLabel("", 20, {113, 0, 0});
        m_pCountdown = countdown;
        if (countdown) appendNode(17, countdown, 4);
    }
    scheduleUpdate();
    // Run once at once, so the button and countdown are right before the first frame.
    update(0.f);
}

int GameShopPage::returnTagFor(int previousTag) {
    // The booster offer was replaced by the shop: back to the level itself.
    if (previousTag == SCENE_BUY_ITEM) return SCENE_GAME;
    // Any other page the shop was opened over is still there (the map, the
    // level start dialog, the lives refill, the level under its revive offer).
    if (previousTag <= 0 || previousTag == SCENE_NONE || previousTag == SCENE_SHOP) return SCENE_MAP;
    // The tag of a page still lying underneath is handed back as it is, so that page's back key
    // works again.
    return previousTag;
}

void GameShopPage::onExit() {
    unscheduleUpdate();
    releaseTagIfCurrent(SCENE_SHOP, returnTagFor(m_nPreviousTag));
    UIPage::onExit();
}

bool GameShopPage::freeGemsOpen() const {
    // The list of touch areas is itself the open state; there is no separate flag that could
    // disagree with it.
    return std::find(touchAreas.begin(), touchAreas.end(), kFreeGemsBlock) != touchAreas.end();
}

void GameShopPage::update(float) {
    int m = 0, s = 0;
    // While time is left, the button is drawn as selected, greyed and taken out of the touch list.
    // With 0 minutes and 7 seconds left the text is Next:00:07.
    if (rewards::wheelCoolDownLeft(m, s)) {
        if (getBlockStatus(kFreeGemsBlock) != 2) setIsBlockSelected(kFreeGemsBlock, true, true);
        greyBlock(this, kFreeGemsBlock, true);
        removeTouchArea(kFreeGemsBlock);
        char text[32];
        std::snprintf(text, sizeof text, "Next:%02d:%02d", m, s);
        m_countdown = text;
    } else {
        // Added only when absent, because this branch runs on every frame and would otherwise pile
        // up entries for the same block.
        if (!freeGemsOpen()) setTouchArea(1, kFreeGemsBlock);
        if (getBlockStatus(kFreeGemsBlock) == 2) setIsBlockSelected(kFreeGemsBlock, false, true);
        greyBlock(this, kFreeGemsBlock, false);
        m_countdown.clear();
    }
    if (auto* l = dynamic_cast<eng::Label*>(m_pCountdown)) {
        l->setVisible(true);
        // The label is touched only when its text differs, which is about once a second and not on
        // every frame.
        if (l->getString() != m_countdown) l->setString(m_countdown);
    }
}

void GameShopPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == kCloseBlock) {
        closePage(this);
    } else if (block == kFreeGemsBlock && freeGemsOpen()) {
        // One gem per video, then the shared cool-down keeps the corner shut
        // for a minute: a player cannot farm gems by pressing again.
        rewards::startWheelCoolDown();
        // Closes the button in the same call, before the video is requested, so a second press
        // finds it shut.
        update(0.f);
        requestRewardVideo(0);
    }
}

void GameShopPage::keyBackClicked() {
    if (!isCurrentPageTag(SCENE_SHOP)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
