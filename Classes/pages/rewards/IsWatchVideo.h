#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

// Form 27, page tag 10 while shown: watch a video to fill the energy bottle.
class IsWatchVideo : public UIPage {
public:
    static constexpr int kForm = 27;
    static IsWatchVideo* create();
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    IsWatchVideo() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
