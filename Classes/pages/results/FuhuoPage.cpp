#include "pages/results/FuhuoPage.h"

#include "bridge/SmsHelper.h"
#include "engine/base/Log.h"
#include "pages/PageHelpers.h"
#include "pages/level/MainPage.h"
#include "pages/results/FailedPage.h"
#include "play/CGameLayer.h"
#include "play/PlayServices.h"

namespace KITE_GAME_LIB {

FuhuoPage* FuhuoPage::s_live = nullptr;

FuhuoPage::FuhuoPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) { s_live = this; }

FuhuoPage::~FuhuoPage() {
    if (s_live == this) s_live = nullptr;
}

FuhuoPage* FuhuoPage::create(MainPage* page) { return autoreleased(new FuhuoPage(page)); }

void FuhuoPage::remove() {
    if (s_live) s_live->removeFromParent();
}

void FuhuoPage::onEnter() {
    UIPage::onEnter();
    PlayServices::changeUser(UD_REVIVE_COUNT, 1);
    blockLabel(this, 7, "Get Moves", 40);
    m_bItem = PlayServices::user(UD_TOOL_BASE + 4) >= 1;
    setIsFunctionOpen(4, !m_bItem);
    setIsFunctionOpen(3, m_bItem);
    if (m_bItem) blockLabel(this, 3, std::to_string(PlayServices::user(UD_TOOL_BASE + 4)), 32);
    m_bVideo = PlayServices::user(UD_REVIVE_COUNT) < 2;
    if (m_bVideo)
        setIsFunctionOpen(6, true);
    else
        setIsBlockSelected(6, true, false);
    setTouchArea(1, 2);
    if (m_bItem)
        setTouchArea(1, 3);
    else
        setTouchArea(1, 4);
}

void FuhuoPage::revive() {
    MainPage* page = m_pMainPage;
    retain();
    removeFromParent();
    if (page && page->getGameLayer()) {
        page->getGameLayer()->fuhuo();
        page->updateToolsNum();
    }
    release();
}

void FuhuoPage::onReleaseEventHappen(eng::Vec2, int block) {
    switch (block) {
    case 2:
        replaceBy(FailedPage::create(m_pMainPage), 20);
        break;
    case 3:
        if (PlayServices::user(UD_TOOL_BASE + 4) < 1) return;
        PlayServices::changeUser(UD_TOOL_BASE + 4, -1);
        revive();
        break;
    case 4:
        if (PlayServices::user(UD_DIAMOND) <= 8) {
            eng::log("revive: %d gems is not enough; the shop would open here", PlayServices::user(UD_DIAMOND));
            return;
        }
        PlayServices::changeUser(UD_DIAMOND, -9);
        revive();
        break;
    case 6:
        if (m_bVideo) SmsHelper::getFreeMoney(1);
        break;
    default:
        break;
    }
}

}  // namespace KITE_GAME_LIB
