/*
 * Offers the gift and turns its opening into the gift shot on the board. When the page is ready it
 * fills its blocks and decides from UD_ADS_SEEN whether it can be closed. accept() then locks the
 * page, records the gift as seen and plays the animation, whose last step calls opened() to fire
 * the shot through MainPage and close the page.
 */
#include "pages/dialogs/ADsPage.h"

#include "engine/actions/Actions.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/MainPage.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kGift = 1, kClose = 2, kOpen = 3, kCloseHint = 4, kHint = 5, kTitle = 6;
// Off until setEnabled(true) is called; the value is shared by all gift pages and is not saved.
bool s_adsEnabled = false;
}  // namespace

ADsPage* ADsPage::create(MainPage* page) { return autoreleased(new ADsPage(page)); }

bool ADsPage::enabled() { return s_adsEnabled; }

void ADsPage::setEnabled(bool on) { s_adsEnabled = on; }

void ADsPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // The panel goes on the screen block, under the gift.
    DialogLook::panel(this, 0, 560, 700, eng::Vec2(0, 0));
    DialogLook::caption(this, kTitle, "A gift for this level!", 50, eng::Color3B(150, 30, 70));
    DialogLook::picture(this, kGift, "img/gift_big.png", 1.f);
    DialogLook::caption(this, kHint, "Tap the gift to open it", 36, eng::Color3B(120, 40, 80));
    DialogLook::caption(this, kCloseHint, "or close it to play without it", 30, eng::Color3B(120, 40, 80));
    DialogLook::closeButton(this, kClose);
    if (PlayServices::user(UD_ADS_SEEN) != 0) {
        setIsFunctionOpen(kClose, true);
        setIsBlockVisible(kCloseHint, true);
    } else {
        if (eng::Node* hand = PlayFx::armature("shouzhi2", 0, nullptr)) {
            if (eng::Node* gift = getNodeIn(kGift)) hand->setPosition(gift->getPosition() + eng::Vec2(40, -40));
            addChild(hand, 50 + 5, kHandTag);
        }
        setIsFunctionOpen(kClose, false);
        setIsBlockVisible(kCloseHint, false);
    }
}

void ADsPage::accept() {
    // The animation lasts 0.93 s, and without this guard a second tap in that time would start it
    // again and could fire two shots.
    if (m_bOpening) return;
    m_bOpening = true;
    if (eng::Node* hand = getChildByTag(kHandTag)) hand->removeFromParent();
    setIsFunctionOpen(kClose, false);
    setIsBlockSelected(kGift, true, false);
    setIsBlockVisible(kCloseHint, false);
    PlayServices::saveUser(UD_ADS_SEEN, 1);
    eng::Node* gift = getNodeIn(kGift);
    // With no gift node there is nothing to animate, so the shot is fired at once.
    if (!gift) {
        opened();
        return;
    }
    // The box shakes, swells and bursts open; then the shot is fired.
    gift->runAction(eng::Sequence::create(
        eng::RotateBy::create(0.08f, 8.f), eng::RotateBy::create(0.16f, -16.f), eng::RotateBy::create(0.16f, 16.f),
        eng::RotateBy::create(0.08f, -8.f), eng::ScaleTo::create(0.25f, 1.3f),
        eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.6f), eng::FadeOut::create(0.2f)),
        eng::CallFunc::create([this] { opened(); })));
}

void ADsPage::opened() {
    MainPage* page = m_pMainPage;
    if (page) page->showAdsEffect();
    // This may free the page, so it comes after the last use of its members.
    closePage(this);
}

void ADsPage::onReleaseEventHappen(eng::Vec2, int block) {
    // Closing is refused once the gift is opening, because the shot is fired only when the
    // animation ends.
    if (block == kOpen) accept();
    else if (block == kClose && !m_bOpening) closePage(this);
}

}  // namespace KITE_GAME_LIB
