// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class RelifePage : public UIPage {
public:
    static constexpr int kForm = 4;
    static RelifePage* create();
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    RelifePage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
