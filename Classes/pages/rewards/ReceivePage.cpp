/*
 * Credits a reward handed over in static fields and shows what was given. The first entry copies
 * the pending pair into the page and pays it, and later entries only take the tag again. Closing
 * pays nothing, so the reward is the player's even if OK is never pressed.
 */
#include "pages/rewards/ReceivePage.h"

#include <cstdio>

#include "engine/text/Label.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/RewardWidgets.h"
#include "player/RewardRules.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

int ReceivePage::s_nKind = -1;
int ReceivePage::s_nCount = 0;

ReceivePage* ReceivePage::create(int kind, int count) {
    // One pending pair serves all pages, so each page should be shown before the next is created.
    s_nKind = kind;
    s_nCount = count;
    return autoreleased(new ReceivePage());
}

int ReceivePage::returnTagFor(int previousTag, int sceneReturnTag) {
    // A shop opened from within a level gives way to the level. Otherwise the shop, the daily
    // tasks and the star rewards get their own tag back, and any other origin leads to the map.
    if (previousTag == SCENE_SHOP && sceneReturnTag == SCENE_GAME) return SCENE_GAME;
    if (previousTag == SCENE_SHOP || previousTag == SCENE_DAILY_TASK || previousTag == SCENE_STAR_REWARD)
        return previousTag;
    return SCENE_MAP;
}

void ReceivePage::onEnter() {
    UIPage::onEnter();
    // Read before the tag is taken, since onExit() needs the tag of the page below.
    m_nPreviousTag = CSceneManager::sharedSceneManager()->m_eCurSceneTag;
    takePageTag(SCENE_RECEIVE);
    setTouchArea(1, 3);
    addRewardPanel(this, "");
    // Re-entering the scene shows the same reward; it was paid the first time.
    if (m_bCredited) return;
    // Set before the payment, so no later entry can pay again.
    m_bCredited = true;
    m_nKind = s_nKind;
    m_nCount = s_nCount;
    rewards::creditReward(m_nKind, m_nCount);
    if (const char* picture = rewards::rewardPicture(m_nKind)) {
        eng::Node* icon = rewardSprite(picture);
        icon->setScale(1.5f);
        icon->setPosition(0, 20);
        appendNode(2, icon, 4);
    }
    char text[24];
    std::snprintf(text, sizeof text, "x%d", m_nCount);
    if (eng::Label* l = rewardLabel(text, 40, kPanelText)) {
        l->setPosition(0, -90);
        appendNode(2, l, 4);
    }
    if (eng::Label* l = rewardLabel("You got", 44, kTitleText)) appendNode(4, l, 4);
    if (eng::Label* l = rewardLabel("OK", 36)) appendNode(3, l, 4);
}

void ReceivePage::onExit() {
    // Worked out on leaving, because the scene's return tag is looked up only now.
    const int back = returnTagFor(m_nPreviousTag, CSceneManager::sharedSceneManager()->m_iReturnTag);
    releaseTagIfCurrent(SCENE_RECEIVE, back);
    unregisterBackKey();
    UIPage::onExit();
}

void ReceivePage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 3) closePage(this);
}

void ReceivePage::keyBackClicked() {
    if (!isCurrentPageTag(SCENE_RECEIVE)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
