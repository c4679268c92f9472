/*
 * Draws three task rows from the saved progress and turns a reached target into a reward. Each row
 * is rebuilt from scratch by initTask(), on entry, again after the openings and once more after a
 * claim, so it can be called at any time and keeps no stale nodes. A claim is recorded first, then
 * the row and the map's tips are refreshed, and only then does the receive page open on top to
 * credit the reward.
 */
#include "pages/rewards/DailyTaskPage.h"

#include <cstdio>

#include "bridge/SmsHelper.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "models/AchievementEngine.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardWidgets.h"
#include "play/PlayFx.h"
#include "player/RewardRules.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kRowTag = 7;  // what a row shows, removed when it is drawn again
constexpr int kRowBackTag = 8;
const eng::Color3B kBrown{144, 43, 7};
}  // namespace

DailyTaskPage* DailyTaskPage::create() { return autoreleased(new DailyTaskPage()); }

// Stops at the first claimable slot. It reads only the saved task state, so no page has to exist.
bool DailyTaskPage::showTip() {
    for (int slot = 0; slot < rewards::kTaskSlots; ++slot)
        if (rewards::taskClaimable(slot)) return true;
    return false;
}

void DailyTaskPage::onEnter() {
    UIPage::onEnter();
    takePageTag(SCENE_DAILY_TASK);
    setTouchArea(1, 2);
    addRewardPanel(this, "Daily tasks");
    for (int slot = 0; slot < rewards::kTaskSlots; ++slot) {
        // Claim buttons start closed, and initTask() opens only those whose target is reached.
        setIsFunctionOpen(claimBlock(slot), false);
        if (eng::Node* row = getNodeIn(rowBlock(slot)))
            if (!row->getChildByTag(kRowBackTag)) row->addChild(rewardSprite("img/reward_row.png"), -1, kRowBackTag);
    }
    // Rows count down while claim blocks count up: slot 0 is row 8 with button 11, slot 2 is row 6
    // with button 13. These numbers must agree with rowBlock() and claimBlock(), which claim()
    // uses for the same rows.
    initTask(UD_TASK_1, 8, 11);
    initTask(UD_TASK_2, 7, 12);
    initTask(UD_TASK_3, 6, 13);
}

void DailyTaskPage::onExit() {
    releaseTagIfCurrent(SCENE_DAILY_TASK, SCENE_MAP);
    UIPage::onExit();
}

// The blocks' openings show every block of the form; the rows then decide
// which claim buttons are there.
void DailyTaskPage::onOpShowReady() {
    UIPage::onOpShowReady();
    initTask(UD_TASK_1, 8, 11);
    initTask(UD_TASK_2, 7, 12);
    initTask(UD_TASK_3, 6, 13);
}

void DailyTaskPage::onAllOpShowReady() {
    // The advert is asked for only while a task is waiting to be claimed, half a second after the
    // openings end.
    if (!showTip()) return;
    PlayFx::after(this, 0.5f, [this](eng::Node*) { showAds(); });
}

void DailyTaskPage::showAds() {
    m_bAdvertAsked = true;
    SmsHelper::showAds(2);
}

eng::Node* DailyTaskPage::getDaojuIcon(int rewardKind, int amount) {
    const char* picture = rewards::rewardPicture(rewardKind);
    // A reward kind without a picture gets an empty node, so the caption and the amount still have
    // a parent and the caller never receives null.
    eng::Node* badge = picture ? rewardSprite(picture) : eng::Node::create();
    badge->setPosition(0, -20);
    badge->setScale(0.8f);
    // The caption ends left of the picture, whatever its length.
    if (eng::Label* caption = rewardLabel("Reward:", 22, kBrown)) {
        caption->setScale(1.2f);
        caption->setAnchorPoint({1.f, 0.5f});
        caption->setPosition(-34, 35);
        badge->addChild(caption, 1);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    if (eng::Label* count = rewardLabel(text, 36, kPanelText)) {
        count->setPosition(80, 8);
        badge->addChild(count, 1);
    }
    return badge;
}

void DailyTaskPage::initTask(eUserDataTag taskKey, int row, int claimBlk) {
    const int slot = taskKey - UD_TASK_1;
    // The slot is the key's distance from UD_TASK_1, so the three task keys must stay consecutive.
    // Other keys are ignored, which also keeps m_state within its bounds.
    if (slot < 0 || slot >= rewards::kTaskSlots) return;
    eng::Node* holder = getNodeIn(row);
    if (!holder) return;
    while (eng::Node* n = holder->getChildByTag(kRowTag)) holder->removeChild(n);
    m_state[slot].clear();

    const int kind = rewards::taskKind(slot);
    const KITE_GAME_LIB::Achievement* entry = AchievementEngine::getInstance()->getAchieve(kind);
    const int target = rewards::taskTarget(kind);
    const rewards::Reward reward = rewards::taskReward(slot, kind);
    if (!entry || target < 1 || reward.kind < 0) {
        // Without its table entry a task cannot be shown or claimed.
        m_state[slot] = "";
        setIsFunctionOpen(claimBlk, false);
        return;
    }
    const int progress = rewards::taskProgress(kind);

    if (eng::Label* text = rewardLabel(entry->description, 22, kBrown)) {
        // Half the width minus 170 keeps the left edge at -170 for any length, given a centred
        // anchor: a text 200 wide sits at -70 and spans -170 to 30.
        text->setPosition(text->getContentSize().width * 0.5f - 170, 35);
        holder->addChild(text, 2, kRowTag);
    }
    // The frame is looked up before a sprite is made from it; a name the cache does not know
    // leaves the row without a picture and the rest is still drawn.
    eng::Sprite* picture = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(entry->name)
                               ? eng::Sprite::createWithSpriteFrameName(entry->name)
                               : nullptr;
    if (picture) {
        picture->setPosition(-200, 0);
        picture->setScale(slot == 2 ? 0.9f : 0.6f);
        holder->addChild(picture, 2, kRowTag);
    }
    eng::Node* badge = getDaojuIcon(reward.kind, reward.count);
    holder->addChild(badge, 2, kRowTag);

    char text[32];
    // Claimed is a special value stored in place of the progress, so it is tested before the
    // comparison with the target.
    if (progress == rewards::kClaimed) {
        m_state[slot] = "Finish";
        setIsFunctionOpen(claimBlk, false);
    } else if (progress >= target) {
        setIsFunctionOpen(claimBlk, true);
        if (eng::Label* l = rewardLabel("Claim", 30)) {
            // The caption hangs on the button and not on the row, so the tag clean-up above misses
            // it; without this each redraw would stack another label.
            removeAppendedNodes(claimBlk);
            appendNode(claimBlk, l, 4);
        }
    } else {
        // Progress 3 towards a target of 10 shows as 3/10, and the button stays closed.
        std::snprintf(text, sizeof text, "%d/%d", progress, target);
        m_state[slot] = text;
        setIsFunctionOpen(claimBlk, false);
    }
    // An empty state means the claim button stands in this place, so the pill is drawn only for
    // finished or running tasks.
    if (!m_state[slot].empty()) {
        eng::Node* pill = rewardSprite("img/reward_pill.png");
        pill->setPosition(160, 0);
        holder->addChild(pill, 2, kRowTag);
        if (eng::Label* l = rewardLabel(m_state[slot], 30)) {
            l->setPosition(160, 0);
            holder->addChild(l, 3, kRowTag);
        }
    }
}

void DailyTaskPage::claim(int slot) {
    // The claim comes before the redraw, because initTask() reads the saved progress and would
    // otherwise open the button again.
    const rewards::Reward r = rewards::claimTask(slot);
    setIsFunctionOpen(claimBlock(slot), false);
    initTask(static_cast<eUserDataTag>(UD_TASK_1 + slot), rowBlock(slot), claimBlock(slot));
    refreshMapTips();
    // A negative kind means nothing was granted, and then no receive page opens. The reward is
    // credited by that page, not here.
    if (r.kind >= 0) popup(ReceivePage::create(r.kind, r.count), 0);
}

void DailyTaskPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2) {
        closePage(this);
        return;
    }
    for (int slot = 0; slot < rewards::kTaskSlots; ++slot)
        if (block == claimBlock(slot)) claim(slot);
}

void DailyTaskPage::keyBackClicked() {
    // With the receive page on top the tag is no longer this page's, so the back key does not
    // close the tasks underneath.
    if (!isCurrentPageTag(SCENE_DAILY_TASK)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
