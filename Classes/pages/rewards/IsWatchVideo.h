// Form 27, page tag 10 while shown: the offer to fill the energy bottle of
// the ultimate skill by watching a video.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class IsWatchVideo : public UIPage {
public:
    static constexpr int kForm = 27;
    static IsWatchVideo* create();
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    IsWatchVideo() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
