#include "bridge/VideoRewards.h"

#include "bridge/DesktopBridge.h"
#include "engine/base/Log.h"
#include "pages/level/MainPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/rewards/RewardWidgets.h"
#include "play/CGameLayer.h"
#include "ui/LoadingPage.h"
#include "ui/UILayer.h"

namespace bridge {

using namespace KITE_GAME_LIB;

namespace {

MainPage* levelPage() {
    UILayer* root = UILayer::getCurrent();
    return root ? root->m_pMainPage : nullptr;
}

CGameLayer* gameLayer() {
    MainPage* page = levelPage();
    return page ? page->getGameLayer() : nullptr;
}

}  // namespace

void payVideoReward(int kind) {
    switch (kind) {
        case 0:  // the receive page with one gem, over whatever page asked
        case 4:  // the prize wheel records the video (TurntablePage::getFreeCallBack)
        case 5:  // one booster of the open offer (BuyItemPage::onWatchVideoCallBack)
            payRewardVideo(kind);
            break;
        case 1: {
            // The level continues only while its revive offer is open: a late
            // video after the player gave up revives nothing.
            if (!FuhuoPage::live()) {
                eng::log("revive video ended with no revive offer open: nothing paid");
                break;
            }
            FuhuoPage::remove();
            if (CGameLayer* layer = gameLayer()) {
                layer->fuhuo();
                levelPage()->updateToolsNum();
            }
            break;
        }
        case 2:
            if (CGameLayer* layer = gameLayer()) layer->watchVideoCallBack();
            else eng::log("energy-bottle video ended outside a level: nothing paid");
            break;
        case 3: break;
        default: eng::logLevel(eng::LogLevel::Warn, "video kind %d has no reward", kind); break;
    }
}

void installVideoRewards() {
    LoadingPage::setRewardPayer([](int kind) {
        // However the wait ended, the simulated activity has nothing left to answer.
        desktopCancelVideo();
        payVideoReward(kind);
    });
}

}  // namespace bridge
