// Form 29: the prize wheel. A reel of five prize tiles scrolls right to
// left, speeds up, slows down and stops with one tile in the centre: that
// tile is the prize, paid through the receive page. Each spin uses one of
// the day's spins and starts the wheel's cool-down.
#pragma once
#include <vector>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class TurntableItemPage;

class TurntablePage : public UIPage {
public:
    static constexpr int kForm = 29;
    static TurntablePage* create();
    // The live wheel page, or null; the video answer reaches it here.
    static TurntablePage* instance;
    // The wheel's video (kind 4) was watched to its end.
    static void getFreeCallBack();
    static int videosReported() { return s_nVideosReported; }

    void numFromCanHappen();
    void fillTurntableItem();
    void repeatRunAction();
    void doLogic();
    void getPrizeItem();

    const std::vector<TurntableItemPage*>& tiles() const { return m_tiles; }
    eng::Node* reel() const { return m_pReel; }
    eng::Vec2 reelCentre() const { return m_reelCentre; }
    bool spinning() const { return m_bSpinning; }
    int finishedMoves() const { return m_nFinishedMoves; }
    int scheduledMoves() const { return m_nScheduledMoves; }
    // Seconds from the spin until the reel's last move ends.
    float runTime() const { return m_fStartDelay; }
    // The tile standing in the centre of the reel.
    int centreIndex() const;
    bool canSpin() const;

    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    ~TurntablePage() override;

protected:
    TurntablePage();
    void spin();
    void refreshSpinButton();

    static int s_nVideosReported;
    eng::Vec2 m_reelCentre;
    std::vector<TurntableItemPage*> m_tiles;
    eng::Node* m_pReel = nullptr;
    int m_nSpeed = 0;
    float m_fStartDelay = 0.f;
    int m_nScheduledMoves = 0;
    int m_nFinishedMoves = 0;
    bool m_bSpinning = false;
    bool m_bPaid = false;
};

}  // namespace KITE_GAME_LIB
