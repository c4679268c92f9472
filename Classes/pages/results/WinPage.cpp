/*
 * Works out the stars from the level's score and fills the dialog once its opening is ready, then
 * queues one timed burst for each earned star and an advert after them. Both buttons leave the
 * same way: a flag is set on the scene manager, the page closes and the level goes back to the
 * map. The player's choice outlives the page only in that flag.
 */
#include "pages/results/WinPage.h"

#include <cstdio>

#include "bridge/SmsHelper.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/LeaveLevel.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayRules.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kNext = 6, kReplay = 8, kBanner = 10;
constexpr int kStarBlock[3] = {2, 3, 4};
constexpr float kBurstAt[3] = {0.1f, 0.5f, 0.9f};
constexpr const char* kStarSound[3] = {"music/Star_win_01.mp3", "music/Star_win_02.mp3", "music/Star_win_03.mp3"};
constexpr int kBurstTag = 46;
}  // namespace

// Static, so the count of the last result stays readable after its page is gone; it is 0 until a
// first result has been shown.
int WinPage::m_piStarNum = 0;

WinPage* WinPage::create(MainPage* page) { return autoreleased(new WinPage(page)); }

void WinPage::onOpShowReady() {
    UIPage::onOpShowReady();
    DialogLook::panel(this);
    DialogLook::caption(this, kBanner, "Level complete", 56, eng::Color3B(150, 30, 70));
    // 1.
    const int level = PlayServices::num(NUM_LEVEL);
    const int score = PlayServices::num(NUM_SCORE);
    char text[64];
    std::snprintf(text, sizeof text, "level %d", level);
    DialogLook::caption(this, 9, text, 60, eng::Color3B(120, 40, 80));
    std::snprintf(text, sizeof text, "Best score %d", PlayServices::user(UD_BEST_SCORE_BASE + level));
    DialogLook::caption(this, 7, text, 30, eng::Color3B(64, 202, 232));
    DialogLook::caption(this, 5, std::to_string(score), 60, eng::Color3B(255, 170, 30));
    DialogLook::button(this, kNext, DialogLook::Button::Green, "Next level");
    DialogLook::button(this, kReplay, DialogLook::Button::Blue, "Play again", 34);
    // 2.
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    m_piStarNum = PlayRules::starsFor(score, thresholds);
    // 3.
    for (int k = 0; k < 3; ++k) {
        DialogLook::picture(this, kStarBlock[k], "img/star" + std::to_string(k + 1) + ".png", 1.f);
        // With two stars earned, k = 2 closes block 4, while blocks 2 and 3 stay open at scale 0
        // until burst() brings them to full size.
        if (k >= m_piStarNum) {
            setIsFunctionOpen(kStarBlock[k], false);
            continue;
        }
        // Each star waits for its burst.
        if (eng::Node* star = getNodeIn(kStarBlock[k])) star->setScale(0.f);
    }
    // The bursts are 0.4 apart and the last starts at 0.9, so all of them begin before the advert
    // at 1.0.
    if (m_piStarNum >= 1) PlayFx::after(this, kBurstAt[0], [this](eng::Node* n) { playSpine(n); });
    if (m_piStarNum >= 2) PlayFx::after(this, kBurstAt[1], [this](eng::Node* n) { playSpine1(n); });
    if (m_piStarNum >= 3) PlayFx::after(this, kBurstAt[2], [this](eng::Node* n) { playSpine2(n); });
    // 4.
    PlayFx::after(this, 1.0f, [this](eng::Node*) { showAds(); });
    setTouchArea(2, kNext, kReplay);
}

// Without its star block nothing happens and nothing is counted. If only the particle cannot be
// made, the star still appears, sounds and counts.
void WinPage::burst(int k) {
    eng::Node* star = getNodeIn(kStarBlock[k]);
    if (!star) return;
    star->setScale(1.f);
    if (eng::Node* fx = PlayFx::particle("lizi/star.plist")) {
        star->addChild(fx, 5, kBurstTag);
        m_pBursts[k] = fx;
    }
    PlayFx::sound(kStarSound[k]);
    ++m_nBursts;
}

void WinPage::playSpine(eng::Node*) { burst(0); }
void WinPage::playSpine1(eng::Node*) { burst(1); }
void WinPage::playSpine2(eng::Node*) { burst(2); }

void WinPage::showAds() { SmsHelper::showAds(3); }

void WinPage::leave() {
    // Copied to a local first, because closing may release this page and its members must not be
    // read after closePage().
    MainPage* page = m_pMainPage;
    closePage(this);
    leaveLevelToMap(page);
}

void WinPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == kNext) {
        // Set before leave(), since the page is closed by the time that call returns.
        CSceneManager::sharedSceneManager()->m_bOpenNextLevel = 1;
        leave();
    } else if (block == kReplay) {
        CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
        leave();
    }
}

}  // namespace KITE_GAME_LIB
