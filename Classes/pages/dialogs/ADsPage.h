#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 28: the gift offered at the start of a level. Opening it (block 3)
// fires the gift shot on the board; the very first gift must be opened
// (no close button until the player has seen one), later ones may be closed
// (block 2).
class ADsPage : public UIPage {
public:
    static constexpr int kForm = 28;
    static constexpr int kHandTag = 2000;
    static ADsPage* create(MainPage* page);
    // The gift needs an advert to pay for it; off where no advert exists.
    static bool enabled();
    static void setEnabled(bool on);
    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    // Opens the gift (what block 3 does).
    void accept();
    bool isOpening() const { return m_bOpening; }

protected:
    explicit ADsPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) { setTouchArea(1, 3); }
    void opened();
    MainPage* m_pMainPage;
    bool m_bOpening = false;
};

}  // namespace KITE_GAME_LIB
