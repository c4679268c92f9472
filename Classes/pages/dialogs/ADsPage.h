#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 28: the gift at the start of a level; accepting fires the gift shot.
class ADsPage : public UIPage {
public:
    static constexpr int kForm = 28;
    static ADsPage* create(MainPage* page);
    // The gift needs an advert to pay for it; off where no advert exists.
    static bool enabled();
    static void setEnabled(bool on);
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void accept();

protected:
    explicit ADsPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
