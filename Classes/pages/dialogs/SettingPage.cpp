/*
 * Dresses the settings form once it is ready and lets the shared switches have first say on a
 * release. The page tag taken in onOpShowReady is what the back key checks, and onExit hands it
 * back to the map.
 */
#include "pages/dialogs/SettingPage.h"

#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/dialogs/SoundSwitchButtons.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kHint = 6, kClose = 7, kTitle = 9;
}

SettingPage* SettingPage::create() { return autoreleased(new SettingPage()); }

void SettingPage::onOpShowReady() {
    UIPage::onOpShowReady();
    DialogLook::panel(this);
    DialogLook::closeButton(this, kClose);
    DialogLook::caption(this, kTitle, "Settings", 60, eng::Color3B(150, 30, 70));
    DialogLook::caption(this, kHint, "Tap a switch to turn it on or off", 28, eng::Color3B(120, 40, 80));
    SoundSwitchButtons::show(this);
    takePageTag(SCENE_SETTING);
}

void SettingPage::onExit() {
    releasePageTag(SCENE_MAP);
    UIPage::onExit();
}

void SettingPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (SoundSwitchButtons::press(this, block, kMapMusic)) return;
    if (block == kClose) closePage(this);
}

void SettingPage::keyBackClicked() {
    // With another page's tag current, such as one shown on top, the back key is left alone here.
    if (!isCurrentPageTag(SCENE_SETTING)) return;
    closePage(this);
}

}  // namespace KITE_GAME_LIB
