#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 17: the failure summary; blocks 2 and 7 leave the level.
class FailedPage : public UIPage {
public:
    static constexpr int kForm = 17;
    static FailedPage* create(MainPage* page);
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    explicit FailedPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
