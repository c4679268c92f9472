/*
 * Shows the pause menu and carries out its buttons. The page takes the SCENE_PAUSE tag once it is
 * ready and hands over to SCENE_GAME in onExit, so closing by button or by back key ends the pause
 * the same way. A release goes to the sound switches first; quit and map then leave the level,
 * while resume only closes the page.
 */
#include "pages/dialogs/PausePage.h"

#include "engine/base/Log.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/dialogs/SoundSwitchButtons.h"
#include "pages/level/LeaveLevel.h"
#include "pages/level/MainPage.h"
#include "play/PlayContext.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kQuit = 6, kMap = 7, kResume = 8, kTitle = 9;
}

PausePage* PausePage::create(MainPage* page) { return autoreleased(new PausePage(page)); }

std::string PausePage::levelMusic() { return PlayContext::boss() ? "music/bossyinyue.mp3" : "music/game_music.mp3"; }

void PausePage::onOpShowReady() {
    UIPage::onOpShowReady();
    DialogLook::panel(this);
    DialogLook::caption(this, kTitle, "Paused", 60, eng::Color3B(150, 30, 70));
    DialogLook::button(this, kResume, DialogLook::Button::Green, "Resume");
    DialogLook::button(this, kQuit, DialogLook::Button::Red, "Quit level");
    DialogLook::button(this, kMap, DialogLook::Button::Blue, "Map", 30);
    SoundSwitchButtons::show(this);
    setTouchArea(3, kQuit, kMap, kResume);
    takePageTag(SCENE_PAUSE);
    // The platform hears that the game is paused (its bridge shows what it
    // shows for a pause); until the bridge exists this is a log line.
    eng::log("pause: the game is paused");
}

void PausePage::onExit() {
    releasePageTag(SCENE_GAME);
    UIPage::onExit();
}

void PausePage::onReleaseEventHappen(eng::Vec2, int block) {
    // A true result means a sound switch took the press, so the menu stays open.
    if (SoundSwitchButtons::press(this, block, levelMusic())) return;
    if (block == kQuit || block == kMap) {
        // Copied first, because closePage may free this page and its members with it.
        MainPage* page = m_pMainPage;
        closePage(this);
        leaveLevelToMap(page);
    } else if (block == kResume) {
        closePage(this);
    }
}

void PausePage::keyBackClicked() {
    // The back key does nothing until the page has taken its tag, or while another tag is current.
    if (!isCurrentPageTag(SCENE_PAUSE)) return;
    closePage(this);
}

}  // namespace KITE_GAME_LIB
