/*
 * Offers the player more moves in exchange for a booster, gems or a video. onEnter() counts the
 * offer, onOpShowReady() chooses what to show from the player's stock and that count, and
 * onReleaseEventHappen() takes the payment and calls revive(). Giving up replaces this dialog by
 * the failed page, which gets the same in-level page. s_live points to the newest dialog, so that
 * remove() can close it from outside.
 */
#include "pages/results/FuhuoPage.h"

#include <algorithm>
#include <cstdio>

#include "bridge/SmsHelper.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/MainPage.h"
#include "pages/results/FailedPage.h"
#include "pages/rewards/GameShopPage.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kGiveUp = 2, kItem = 3, kGems = 4, kStock = 5, kVideo = 6, kText = 7, kBanner = 9, kStarBar = 10;
}

FuhuoPage* FuhuoPage::s_live = nullptr;

// The newest page takes over s_live, even if an older one still exists.
FuhuoPage::FuhuoPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) { s_live = this; }

FuhuoPage::~FuhuoPage() {
    // Cleared only if it still points here; an older page destroyed late must not wipe out the
    // pointer to a newer one.
    if (s_live == this) s_live = nullptr;
}

FuhuoPage* FuhuoPage::create(MainPage* page) { return autoreleased(new FuhuoPage(page)); }

// Closes the live dialog, and does nothing when there is none.
void FuhuoPage::remove() {
    if (s_live) closePage(s_live);
}

void FuhuoPage::onEnter() {
    UIPage::onEnter();
    // Counted on entering, before the player has chosen anything, so an offer that is turned down
    // counts too.
    PlayServices::changeUser(UD_REVIVE_COUNT, 1);
}

void FuhuoPage::onOpShowReady() {
    UIPage::onOpShowReady();
    DialogLook::panel(this);
    DialogLook::caption(this, kBanner, "Out of moves", 56, eng::Color3B(150, 30, 70));
    DialogLook::caption(this, kText, "Get Moves", 40, eng::Color3B(120, 40, 80));
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    DialogLook::starBar(this, kStarBar, PlayServices::num(NUM_SCORE), thresholds);
    char text[64];
    // The stock of extra-move boosters. Owning one decides which of the two paid offers is opened:
    // the booster if there is one, the gems if not, never both.
    const int owned = PlayServices::user(UD_TOOL_BASE + 4);
    m_bItem = owned >= 1;
    setIsFunctionOpen(kGems, !m_bItem);
    setIsFunctionOpen(kItem, m_bItem);
    if (m_bItem) {
        std::snprintf(text, sizeof text, "Use a booster: +%d moves", kMoves);
        DialogLook::button(this, kItem, DialogLook::Button::Green, "", 30);
        // The boosters owned on the button's left, what it does beside them.
        DialogLook::labelAt(this, kItem, std::to_string(owned), 32, eng::Vec2(-120, 0), 50, 40,
                            eng::Color3B(255, 255, 255), 1);
        DialogLook::labelAt(this, kItem, text, 30, eng::Vec2(24, 0), 230, 60);
        std::snprintf(text, sizeof text, "You have %d extra-move booster%s", owned, owned == 1 ? "" : "s");
    } else {
        std::snprintf(text, sizeof text, "+%d moves for %d gems", kMoves, kPrice);
        DialogLook::button(this, kGems, DialogLook::Button::Orange, text, 32);
        std::snprintf(text, sizeof text, "You have %d gems", std::max(0, PlayServices::user(UD_DIAMOND)));
    }
    DialogLook::caption(this, kStock, text, 28, eng::Color3B(120, 40, 80));
    // The count already includes this offer: starting from 0, the first offer reads 1 and has the
    // video, the second reads 2 and shows the button greyed.
    m_bVideo = PlayServices::user(UD_REVIVE_COUNT) < 2;
    if (m_bVideo) {
        DialogLook::button(this, kVideo, DialogLook::Button::Blue, "Watch a video: +5 moves", 30);
        setIsFunctionOpen(kVideo, true);
    } else {
        DialogLook::button(this, kVideo, DialogLook::Button::Blue, "Video used this level", 30);
        setIsBlockSelected(kVideo, true, false);
        if (eng::Node* video = getNodeIn(kVideo)) video->setColor(eng::Color3B(110, 110, 110));
    }
    DialogLook::button(this, kGiveUp, DialogLook::Button::Red, "Give up");
    setTouchArea(1, kGiveUp);
}

// Reached once the booster or gems are paid. The in-level page is copied to a local because
// closing may free this dialog; the layer is then revived before the tool counts are redrawn, so a
// spent booster shows at once.
void FuhuoPage::revive() {
    MainPage* page = m_pMainPage;
    closePage(this);
    if (page && page->getGameLayer()) {
        page->getGameLayer()->fuhuo();
        page->updateToolsNum();
    }
}

void FuhuoPage::onReleaseEventHappen(eng::Vec2, int block) {
    switch (block) {
        case kGiveUp: replaceBy(FailedPage::create(m_pMainPage), 20); break;
        case kItem:
            // The stock is read again at the moment of payment instead of relying on what was
            // drawn when the dialog opened.
            if (PlayServices::user(UD_TOOL_BASE + 4) < 1) return;
            PlayServices::changeUser(UD_TOOL_BASE + 4, -1);
            revive();
            break;
        case kGems:
            // With 8 gems the shop opens over this dialog and nothing is charged, so the offer is
            // still there afterwards; with 9 the purchase goes through and leaves 0.
            if (PlayServices::user(UD_DIAMOND) < kPrice) {
                popup(GameShopPage::create(), 30);
                return;
            }
            PlayServices::changeUser(UD_DIAMOND, -kPrice);
            revive();
            break;
        case kVideo:
            // The platform answers with the video's end; with none to show, the
            // player hears why nothing happened.
            if (m_bVideo && !SmsHelper::getFreeMoney(1))
                DialogLook::caption(this, kStock, "No video available right now", 28, eng::Color3B(120, 40, 80));
            break;
        default: break;
    }
}

}  // namespace KITE_GAME_LIB
