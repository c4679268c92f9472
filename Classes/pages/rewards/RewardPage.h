// Form 1, page tag 16 while shown: the seven-day sign-in. Each day of an
// unbroken streak pays the next reward of the week; the day after day 7 is
// day 1 again, and a missed day or a new month starts over.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class RewardPage : public UIPage {
public:
    static constexpr int kForm = 1;
    static RewardPage* create();
    // True while today's sign-in reward waits to be claimed.
    static bool showTip();

    // Fills the page; the day to claim (1..7), 0 when today's is claimed.
    int getContinueDay();
    // Grants today's reward through the receive page.
    void repelaceBy();
    void showAds();
    int dayToClaim() const { return m_nDay; }
    bool advertAsked() const { return m_bAdvertAsked; }

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    void onAllOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    RewardPage() : UIPage(kForm, false) {}
    int m_nDay = 0;
    bool m_bAdvertAsked = false;
    bool m_bClaimed = false;
};

}  // namespace KITE_GAME_LIB
