/*
 * Sells one life for gems from a small dialog. onOpShowReady() draws the current lives and the
 * price and takes the page tag, which the back key checks and onExit() gives back. A purchase goes
 * through the time system, while the checks before it read the stored player counts.
 */
#include "pages/results/RelifePage.h"

#include <algorithm>
#include <cstdio>

#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/rewards/GameShopPage.h"
#include "play/PlayServices.h"
#include "time/TimeSystem.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kBuy = 2, kClose = 3, kTitle = 4, kHeart = 5, kLives = 6;
}

RelifePage::RelifePage() : UIPage(kForm, false) { setTouchArea(2, kBuy, kClose); }

RelifePage* RelifePage::create() { return autoreleased(new RelifePage()); }

void RelifePage::onOpShowReady() {
    UIPage::onOpShowReady();
    DialogLook::panel(this);
    DialogLook::closeButton(this, kClose);
    DialogLook::caption(this, kTitle, "More lives", 56, eng::Color3B(150, 30, 70));
    DialogLook::picture(this, kHeart, "img/life_heart.png", 1.f);
    char text[64];
    // A negative stored count is shown as 0.
    const int lives = std::max(0, PlayServices::user(UD_LIFE));
    if (lives < kFullLives) std::snprintf(text, sizeof text, "You have %d of %d lives", lives, kFullLives);
    else std::snprintf(text, sizeof text, "Your lives are full");
    DialogLook::caption(this, kLives, text, 34, eng::Color3B(120, 40, 80));
    std::snprintf(text, sizeof text, "1 life for %d gems", kPrice);
    DialogLook::button(this, kBuy, DialogLook::Button::Green, text, 34);
    takePageTag(SCENE_RELIFE);
}

void RelifePage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == kClose) {
        closePage(this);
        return;
    }
    if (block != kBuy) return;
    // Gems are checked before lives, so a player short of gems is sent to the shop even with full
    // lives. The shop replaces this dialog here instead of opening over it.
    if (PlayServices::user(UD_DIAMOND) < kPrice) {
        replaceBy(GameShopPage::create(), 0);
        return;
    }
    // A full count (or more, after a first-clear bonus) is not topped up:
    // the purchase would take gems and could only lower the lives.
    if (PlayServices::user(UD_LIFE) < kFullLives) {
        TimeSystem::getInstance()->addLife(1);
        TimeSystem::getInstance()->addDiamond(-kPrice);
    }
    // The dialog closes whether or not a life was bought; with full lives it simply goes away and
    // no gems are taken.
    closePage(this);
}

void RelifePage::keyBackClicked() {
    // The back key counts only while this dialog holds the page tag; when another page has taken
    // it, the key is not meant for this one.
    if (!isCurrentPageTag(SCENE_RELIFE)) return;
    closePage(this);
}

void RelifePage::onExit() {
    // Done on exit, so that the tag is handed back to the map however the dialog was closed.
    releasePageTag(SCENE_MAP);
    UIPage::onExit();
}

}  // namespace KITE_GAME_LIB
