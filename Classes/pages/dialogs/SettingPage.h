#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

// Form 8, page tag 14 while shown, over the world map: the sound and music
// switches; block 7 and the back key close it.
class SettingPage : public UIPage {
public:
    static constexpr int kForm = 8;
    static constexpr const char* kMapMusic = "music/game_map_music.mp3";
    static SettingPage* create();
    void onOpShowReady() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    SettingPage() : UIPage(kForm, false) { setTouchArea(1, 7); }
};

}  // namespace KITE_GAME_LIB
