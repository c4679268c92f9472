#include "bridge/VideoRewards.h"

#include "bridge/DesktopBridge.h"
#include "engine/base/Log.h"
#include "pages/level/MainPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/rewards/ReceivePage.h"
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
    case 0:
        if (UILayer* root = UILayer::getCurrent()) {
            if (UIPage* page = ReceivePage::create(0, 1)) root->popup(page, 0);
        }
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
    case 3:
        break;
    case 4:
        eng::log("prize-wheel video ended (the wheel page records it once it exists)");
        break;
    case 5:
        eng::log("booster video ended (the booster offer pays once it exists)");
        break;
    default:
        eng::logLevel(eng::LogLevel::Warn, "video kind %d has no reward", kind);
        break;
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
