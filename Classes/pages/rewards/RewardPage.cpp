/*
 * Shows the sign-in days as slots with ticks over the claimed ones, and lets the player claim the
 * one day that is due. getContinueDay() derives the whole state from the saved records, so it runs
 * on entry and again after the openings. A claim locks the page first, then records the day, and
 * finally replaces the page with the receive page, which does the crediting.
 */
#include "pages/rewards/RewardPage.h"

#include "bridge/SmsHelper.h"
#include "engine/text/Label.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardWidgets.h"
#include "play/PlayFx.h"
#include "player/CUserDataCenter.h"
#include "player/RewardRules.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kSlotTag = 8;
constexpr int kTodayTag = 9;
}  // namespace

RewardPage* RewardPage::create() { return autoreleased(new RewardPage()); }

// Day 0 stands for nothing to claim, here and in m_nDay.
bool RewardPage::showTip() { return rewards::signInDayToClaim() != 0; }

void RewardPage::onEnter() {
    UIPage::onEnter();
    takePageTag(SCENE_REWARD);
    setTouchArea(2, 2, 4);
    addRewardPanel(this, "Daily sign-in");
    greyBlock(this, 4, true);
    for (int day = 1; day <= rewards::kSignInDays; ++day) {
        // Day 1 has its slot at block 12 and its claimed mark at block 5, and both numbers rise by
        // one with each day.
        const int block = 11 + day;
        const rewards::Reward r = rewards::signInReward(day);
        if (eng::Node* slot = getNodeIn(block))
            if (!slot->getChildByTag(kSlotTag)) slot->addChild(rewardSprite("img/reward_slot.png"), -1, kSlotTag);
        // A claimed mark lies over its day's slot.
        if (eng::Node* mark = getNodeIn(4 + day)) mark->setLocalZOrder(30 + day);
        if (eng::Label* l = rewardLabel("Day " + std::to_string(day), 24, {255, 240, 200})) {
            l->setPosition(0, 52);
            appendNode(block, l, 4);
        }
        if (const char* picture = rewards::rewardPicture(r.kind)) {
            eng::Node* icon = rewardSprite(picture);
            icon->setScale(r.kind == 0 ? 0.9f : 0.65f);
            icon->setPosition(0, 2);
            appendNode(block, icon, 4);
        }
        if (eng::Label* l = rewardLabel(rewards::signInCaption(day), 30)) {
            l->setPosition(0, -50);
            appendNode(block, l, 4);
        }
    }
    getContinueDay();
}

int RewardPage::getContinueDay() {
    m_nDay = rewards::signInDayToClaim();
    // Blocks 3 and 4 are the two faces of one button, and exactly one of them is open: 3 while a
    // day is due, 4 once it is claimed.
    setIsFunctionOpen(3, m_nDay != 0);
    setIsFunctionOpen(4, m_nDay == 0);
    removeAppendedNodes(3);
    removeAppendedNodes(4);
    if (eng::Label* l = rewardLabel(m_nDay != 0 ? "Claim" : "Claimed", 30)) appendNode(m_nDay != 0 ? 3 : 4, l, 4);
    for (int day = 1; day <= rewards::kSignInDays; ++day)
        if (eng::Node* slot = getNodeIn(11 + day)) {
            // Removed from every slot before it is added to the due one, so repeated calls leave a
            // single highlight. With day 0 no slot is highlighted.
            slot->removeChildByTag(kTodayTag);
            if (day == m_nDay) slot->addChild(rewardSprite("img/reward_today.png"), 4, kTodayTag);
        }
    // When day 1 is due a round is starting, so no ticks are drawn. Otherwise two marks tick
    // blocks 5 and 6 and dim slots 12 and 13.
    if (m_nDay != 1) {
        const int marks = rewards::signInMarks();
        for (int i = 0; i < marks; ++i) {
            const int block = 5 + i;
            setIsBlockVisible(block, true);
            removeAppendedNodes(block);
            // A claimed day is dimmed under a large tick.
            greyBlock(this, 12 + i, true);
            eng::Node* tick = rewardSprite("img/duihao.png");
            tick->setPosition(0, 2);
            tick->setScale(1.5f);
            appendNode(block, tick, 4);
        }
    }
    return m_nDay;
}

void RewardPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // A claim made before the openings ended keeps its day.
    if (m_bClaimed) return;
    getContinueDay();
}

void RewardPage::onAllOpShowReady() {
    // The advert is asked for only while the ready value is set, half a second after the openings
    // end.
    if (CUserDataCenter::sharedUserDataCenter()->getIntData(UD_LOGIN_REWARD_READY) == 0) return;
    PlayFx::after(this, 0.5f, [this](eng::Node*) { showAds(); });
}

void RewardPage::showAds() {
    m_bAdvertAsked = true;
    SmsHelper::showAds(2);
}

void RewardPage::repelaceBy() {
    const int day = m_nDay;
    if (day < 1) return;
    // Cleared at once, so a second press returns above and the day cannot be claimed twice; the
    // local copy carries the day through the rest.
    m_nDay = 0;
    m_bClaimed = true;
    setIsFunctionOpen(3, false);
    setIsFunctionOpen(4, true);
    if (eng::Label* l = rewardLabel("Claimed", 30)) appendNode(4, l, 4);
    // Recorded before the map's tips are refreshed, so that they are worked out from the new
    // state.
    rewards::recordSignIn(day);
    refreshMapTips();
    const rewards::Reward r = rewards::signInReward(day);
    // This page gives up its place to the receive page, so closing the reward does not lead back
    // to the calendar.
    replaceBy(ReceivePage::create(r.kind, r.count), 0);
}

void RewardPage::onExit() {
    releaseTagIfCurrent(SCENE_REWARD, SCENE_MAP);
    UIPage::onExit();
}

void RewardPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2) closePage(this);
    else if (block == 3) repelaceBy();
}

void RewardPage::keyBackClicked() {
    // Once the receive page has taken the tag, the back key is no longer handled here.
    if (!isCurrentPageTag(SCENE_REWARD)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
