#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 22, page tag 15 while shown: any release resumes the level.
class PausePage : public UIPage {
public:
    static constexpr int kForm = 22;
    static PausePage* create(MainPage* page);
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    explicit PausePage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
