// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class GameMainPage : public UIPage {
public:
    static constexpr int kForm = 0;
    static GameMainPage* create();
    // Drops the curtain over the map before a level opens.
    void playCurtain() {}
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    GameMainPage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
