#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 7: "Level complete" with the stars the score earned (each bursting in
// with its sound), the score and the best score; block 6 goes on to the next
// level, block 8 plays the level again.
class WinPage : public UIPage {
public:
    static constexpr int kForm = 7;
    static int m_piStarNum;
    static WinPage* create(MainPage* page);
    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void playSpine(eng::Node* node);
    void playSpine1(eng::Node* node);
    void playSpine2(eng::Node* node);
    void showAds();
    int burstsPlayed() const { return m_nBursts; }

protected:
    explicit WinPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    void burst(int star);
    void leave();
    MainPage* m_pMainPage;
    eng::Node* m_pBursts[3] = {nullptr, nullptr, nullptr};
    int m_nBursts = 0;
};

}  // namespace KITE_GAME_LIB
