// The lives refill dialog (form 4, page tag 12): one life for 9 gems. Opened
// from the world map's lives button and by the level start dialog when no
// life is left; it returns to the map.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class RelifePage : public UIPage {
public:
    static constexpr int kForm = 4;
    static constexpr int kPrice = 9;
    static constexpr int kFullLives = 5;
    static RelifePage* create();
    void onOpShowReady() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    RelifePage();
};

}  // namespace KITE_GAME_LIB
