/*
 * Builds the small nodes that reward dialogs are made of and routes rewarded videos to whoever is
 * owed the reward. A video starts in requestRewardVideo: the platform is asked first, and if it
 * does not take the request, a LoadingPage is put up with payRewardVideo as its payer.
 * payRewardVideo then picks the receiver by kind, and for kind 0 it opens the receive page itself.
 * No request is remembered here, so the receiver is looked up when the video ends.
 */
#include "pages/rewards/RewardWidgets.h"

#include "bridge/SmsHelper.h"
#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "pages/level/MainPage.h"
#include "pages/map/GameMainPage.h"
#include "pages/rewards/BuyItemPage.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/TurntablePage.h"
#include "play/CGameLayer.h"
#include "ui/CSceneManager.h"
#include "ui/LoadingPage.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kPanelTag = 8;
constexpr float kTitleY = 311.f;  // the band across the panel's top
}  // namespace

eng::Label* rewardLabel(const std::string& text, float size, eng::Color3B colour) {
    eng::Label* l = eng::Label::createWithTTF(text, kRewardFont, size);
    if (l) l->setTextColor(eng::Color4B(colour.r, colour.g, colour.b, 255));
    return l;
}

eng::Node* rewardSprite(const std::string& file) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    eng::logLevel(eng::LogLevel::Warn, "rewards: picture %s is missing", file.c_str());
    return eng::Node::create();
}

void addRewardPanel(UIPage* page, const std::string& title) {
    eng::Node* box = page->getNodeIn(1);
    // The panel's tag doubles as the mark that block 1 is already dressed: a second call adds
    // nothing and keeps the first title, even when it passes another one.
    if (!box || box->getChildByTag(kPanelTag)) return;
    box->addChild(rewardSprite("img/reward_panel.png"), -1, kPanelTag);
    if (title.empty()) return;
    if (eng::Label* l = rewardLabel(title, 44, kTitleText)) {
        l->setPosition(0, kTitleY);
        box->addChild(l, 1, kPanelTag + 1);
    }
}

void greyBlock(UIPage* page, int block, bool grey) {
    if (eng::Node* box = page->getNodeIn(block))
        box->setColor(grey ? eng::Color3B(120, 120, 120) : eng::Color3B(255, 255, 255));
}

void releaseTagIfCurrent(int ownTag, int returnTag) {
    CSceneManager* sm = CSceneManager::sharedSceneManager();
    if (sm->isCurrent(ownTag)) sm->leavePage(returnTag);
}

namespace {

// The page on top of the others (the waiting page aside): a page opened for
// a reward goes over it and gives it its touches back when it closes.
UIPage* topPage(UILayer* root) {
    const auto& children = root->getPageContainer()->getChildren();
    UIPage* best = nullptr;
    for (eng::Node* n : children) {
        auto* p = dynamic_cast<UIPage*>(n);
        if (!p || dynamic_cast<LoadingPage*>(p)) continue;
        // With equal z-orders the later child in the list wins, because the comparison is >= and
        // not >.
        if (!best || p->getLocalZOrder() >= best->getLocalZOrder()) best = p;
    }
    return best;
}

}  // namespace

void payRewardVideo(int kind) {
    switch (kind) {
        case 0:
            if (UILayer* root = UILayer::getCurrent()) {
                // Reward kind 0, amount 1. If the layer holds no page besides the waiting one, the
                // popup goes on the layer itself.
                UIPage* receive = ReceivePage::create(0, 1);
                if (UIPage* over = topPage(root)) over->popup(receive, 0);
                else root->popup(receive, 0);
            }
            break;
        case 2: {
            UILayer* root = UILayer::getCurrent();
            // The level may have closed while the video ran, so the layer, its main page and the
            // game layer are each checked before the call.
            CGameLayer* layer = root && root->m_pMainPage ? root->m_pMainPage->getGameLayer() : nullptr;
            if (layer) layer->watchVideoCallBack();
            else eng::log("video 2 ended with no level open: nothing to fill");
            break;
        }
        case 4: TurntablePage::getFreeCallBack(); break;
        case 5: BuyItemPage::onWatchVideoCallBack(); break;
        default: eng::log("video %d ended: no reward of the reward pages", kind);
    }
}

void requestRewardVideo(int kind) {
    if (SmsHelper::getFreeMoney(kind)) return;  // the platform shows it and answers
    if (LoadingPage::getCurrent()) return;      // one wait at a time
    UILayer* root = UILayer::getCurrent();
    if (!root) return;
    // The payer is set before the waiting page goes up, so that its time-out finds somebody to
    // pay.
    LoadingPage::setRewardPayer(&payRewardVideo);
    root->popup(LoadingPage::create(kind), LoadingPage::kZOrder);
}

void refreshMapTips() { GameMainPage::showTipOnMap(); }

}  // namespace KITE_GAME_LIB
