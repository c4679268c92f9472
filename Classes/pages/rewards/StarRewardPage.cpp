/*
 * Shows progress toward the next star milestone and pays it out. initStarReward is the one place
 * that draws the state: it reads the milestone id and the star total, then rebuilds the reward
 * badge, meter, hint and buttons from them. It runs on entering, again when the opening has
 * finished, and after each claim, so the page keeps no progress of its own. The page tag is taken
 * in onEnter and handed back to the map in onExit.
 */
#include "pages/rewards/StarRewardPage.h"

#include <cstdio>

#include "engine/text/Label.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardWidgets.h"
#include "play/PlayFx.h"
#include "player/CUserDataCenter.h"
#include "player/RewardRules.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

StarRewardPage* StarRewardPage::create() { return autoreleased(new StarRewardPage()); }

bool StarRewardPage::showTip() { return rewards::milestoneClaimable(); }

void StarRewardPage::onEnter() {
    UIPage::onEnter();
    takePageTag(SCENE_STAR_REWARD);
    setTouchArea(1, 3);
    addRewardPanel(this, "Star rewards");
    initStarReward();
}

void StarRewardPage::onExit() {
    releaseTagIfCurrent(SCENE_STAR_REWARD, SCENE_MAP);
    UIPage::onExit();
}

void StarRewardPage::onOpShowReady() {
    UIPage::onOpShowReady();
    initStarReward();
}

// Reads 0 until the first initStarReward has made the meter.
float StarRewardPage::meterPercent() const { return m_pMeter ? PlayFx::percent(m_pMeter) : 0.f; }

eng::Node* StarRewardPage::getDaojuIcon(int kind, int amount) {
    const char* picture = rewards::rewardPicture(kind);
    eng::Node* badge = picture ? rewardSprite(picture) : eng::Node::create();
    // The scale applies to the amount label too, since it is a child of the badge: its size of 36
    // shows as about 50.
    badge->setScale(1.4f);
    char text[16];
    std::snprintf(text, sizeof text, "%d", amount);
    // Children sit in the picture's own space (origin at its lower left):
    // the amount stands at the right of the picture, half-way up.
    if (eng::Label* l = rewardLabel(text, 36, kPanelText)) {
        const eng::Size s = badge->getContentSize();
        l->setAnchorPoint({0.f, 0.5f});
        l->setPosition(s.width + 6, s.height / 2);
        badge->addChild(l, 1);
    }
    return badge;
}

// Safe to repeat: it first removes what the last run appended to the five blocks, otherwise badges
// and labels would pile up on each call.
void StarRewardPage::initStarReward() {
    removeAppendedNodes(4);
    removeAppendedNodes(2);
    removeAppendedNodes(7);
    removeAppendedNodes(5);
    removeAppendedNodes(6);
    appendNode(4, rewardSprite("img/jindutiao_di.png"), 4);
    // The previous bar went away with block 4's appended nodes, so the pointer must be renewed on
    // each rebuild before anything reads it.
    m_pMeter = PlayFx::bar("img/jindutiao.png", false);
    m_pMeter->setScaleX(1.2f);
    appendNode(4, m_pMeter, 4);

    const int id = rewards::starMilestone();
    const int stars = CUserDataCenter::sharedUserDataCenter()->getIntData(UD_TOTAL_STARS);
    char text[64];
    int target = 0;
    bool claimable = false;
    // Three cases follow: a milestone still to be paid, a milestone without usable table data, and
    // all milestones paid. Only the first can set claimable.
    if (id < rewards::kMilestonesDone) {
        target = rewards::milestoneTarget(id);
        const rewards::Reward r = rewards::milestoneReward(id);
        if (target > 0 && r.kind >= 0) {
            appendNode(2, getDaojuIcon(r.kind, r.count), 4);
            // With 15 stars and a target of 20 the hint asks for 5 more, the count reads 15/20 and
            // the meter stands at 75 percent.
            if (stars < target) {
                std::snprintf(text, sizeof text, "Get %d more stars to claim", target - stars);
                // The hint is copied out here because the same buffer is filled again with the
                // count on the next line.
                m_hint = text;
                std::snprintf(text, sizeof text, "%d/%d", stars < 0 ? 0 : stars, target);
                PlayFx::setPercent(m_pMeter, stars * 100.f / target);
            } else {
                m_hint = "claim the reward";
                // Stars beyond the target are not shown: 23 stars for a target of 20 still read
                // 20/20.
                std::snprintf(text, sizeof text, "%d/%d", target, target);
                PlayFx::setPercent(m_pMeter, 100.f);
                claimable = true;
            }
        } else {
            // The table lacks this milestone: nothing to claim (logged by the rules).
            m_hint = "";
            std::snprintf(text, sizeof text, "%d", stars);
            PlayFx::setPercent(m_pMeter, 0.f);
        }
    } else {
        // No next target exists any more, so the last milestone's target is shown as reached.
        const int last = rewards::milestoneTarget(rewards::kMilestonesDone - 1);
        m_hint = "All star rewards claimed";
        std::snprintf(text, sizeof text, "%d/%d", last, last);
        PlayFx::setPercent(m_pMeter, 100.f);
    }
    m_count = text;
    // Above the meter, where it reads whatever the meter's fill.
    if (eng::Label* l = rewardLabel(m_count, 30, kPanelText)) {
        l->setPosition(0, 40);
        appendNode(4, l, 4);
    }
    eng::Node* star = rewardSprite("img/star_for_bar_01.png");
    star->setPosition(-215, 0);
    star->setScale(1.4f);
    appendNode(4, star, 4);
    if (!m_hint.empty())
        if (eng::Label* l = rewardLabel(m_hint, 30, kPanelText)) appendNode(7, l, 4);
    // Blocks 5 and 6 are two faces of one button, the live one and the grey one; exactly one is
    // open at a time.
    setIsFunctionOpen(5, claimable);
    setIsFunctionOpen(6, !claimable);
    if (eng::Label* l = rewardLabel("Claim", 30)) appendNode(5, l, 4);
    if (eng::Label* l = rewardLabel(id < rewards::kMilestonesDone ? "Claim" : "Done", 30)) appendNode(6, l, 4);
    greyBlock(this, 6, true);
}

void StarRewardPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 3) {
        closePage(this);
        return;
    }
    if (block != 5) return;
    // Claiming comes before the redraw so that the page and the map's tips already show the state
    // after the claim. A negative kind means nothing was paid, and then no receive page opens.
    const rewards::Reward r = rewards::claimMilestone();
    initStarReward();
    refreshMapTips();
    if (r.kind >= 0) popup(ReceivePage::create(r.kind, r.count), 0);
}

void StarRewardPage::keyBackClicked() {
    if (!isCurrentPageTag(SCENE_STAR_REWARD)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
