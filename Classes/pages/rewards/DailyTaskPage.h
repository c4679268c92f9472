// Placeholder until the page itself lands: a plain page on its form that any
// release closes, so that the pages around it can already open it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class DailyTaskPage : public UIPage {
public:
    static constexpr int kForm = 14;
    static DailyTaskPage* create();
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    DailyTaskPage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
