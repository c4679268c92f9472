#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 7: stars, score and best score; block 6 goes on to the next level.
class WinPage : public UIPage {
public:
    static constexpr int kForm = 7;
    static int m_piStarNum;
    static WinPage* create(MainPage* page);
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    explicit WinPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
