#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 16: the revive offer when the moves run out. Block 2 gives up, 3
// spends an extra-moves booster, 4 spends 9 gems, 6 asks for a rewarded video
// (the first offer of a level only).
class FuhuoPage : public UIPage {
public:
    static constexpr int kForm = 16;
    static constexpr int kPrice = 9;
    static constexpr int kMoves = 5;  // what a revive gives
    static FuhuoPage* create(MainPage* page);
    ~FuhuoPage() override;
    static void remove();
    static FuhuoPage* live() { return s_live; }
    void onEnter() override;
    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    bool videoOffered() const { return m_bVideo; }
    bool itemOffered() const { return m_bItem; }

protected:
    explicit FuhuoPage(MainPage* page);
    void revive();
    MainPage* m_pMainPage;
    bool m_bVideo = false;
    bool m_bItem = false;
    static FuhuoPage* s_live;
};

}  // namespace KITE_GAME_LIB
