// Form 14, page tag 13 while shown: the day's three tasks, each with its
// picture, text, reward and progress, and a claim button once its target is
// reached. Claiming pays through the receive page.
#pragma once
#include "player/eUserDataTag.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class DailyTaskPage : public UIPage {
public:
    static constexpr int kForm = 14;
    static DailyTaskPage* create();
    // True while one of the day's tasks can be claimed.
    static bool showTip();

    // Row and claim blocks of task slot 0..2.
    static int rowBlock(int slot) { return 8 - slot; }
    static int claimBlock(int slot) { return 11 + slot; }

    void initTask(eUserDataTag taskKey, int rowBlock, int claimBlock);
    eng::Node* getDaojuIcon(int rewardKind, int amount);
    void showAds();
    // What row `slot` shows as its state: "Finish", "p/t", or "" while claimable.
    const std::string& rowState(int slot) const { return m_state[slot]; }
    bool advertAsked() const { return m_bAdvertAsked; }

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    void onAllOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    DailyTaskPage() : UIPage(kForm, false) {}
    void claim(int slot);
    std::string m_state[3];
    bool m_bAdvertAsked = false;
};

}  // namespace KITE_GAME_LIB
