// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class GameMainPage;

class GameMainLevelPage : public UIPage {
public:
    static constexpr int kForm = 5;
    static GameMainLevelPage* create(GameMainPage* map, int level);
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    GameMainLevelPage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
