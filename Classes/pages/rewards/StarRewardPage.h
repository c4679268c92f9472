// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class StarRewardPage : public UIPage {
public:
    static constexpr int kForm = 9;
    static StarRewardPage* create();
    // True while a star milestone waits to be claimed.
    static bool showTip() { return false; }
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    StarRewardPage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
