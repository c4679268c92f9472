#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 17: "Out of moves" with the level, the score and how far each target
// got (a tick when met, the red progress when not); block 2 goes to the map,
// block 7 retries (the map reopens the level's start dialog).
class FailedPage : public UIPage {
public:
    static constexpr int kForm = 17;
    static FailedPage* create(MainPage* page);
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void initTargetInfo();
    void showAds();
    // The remainder of a target counter (8, 9, 10..15) captured at the end.
    int remaining(int tag) const { return tag >= 0 && tag < 16 ? m_remaining[tag] : 0; }

protected:
    explicit FailedPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
    int m_remaining[16] = {};
};

}  // namespace KITE_GAME_LIB
