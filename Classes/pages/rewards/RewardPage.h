// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class RewardPage : public UIPage {
public:
    static constexpr int kForm = 20;
    static RewardPage* create();
    // True while today's sign-in reward waits to be claimed.
    static bool showTip() { return false; }
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    RewardPage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
