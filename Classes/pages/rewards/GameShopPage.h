// Form 3, page tag 11 (SCENE_SHOP) while shown: the gem shop. Its free-gems
// corner gives one gem for a rewarded video, at most once per cool-down of
// the prize wheel.
#pragma once
#include <string>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class GameShopPage : public UIPage {
public:
    static constexpr int kForm = 3;
    static GameShopPage* create();
    // Whether the free-gems button takes touches now, and the countdown it shows.
    bool freeGemsOpen() const;
    const std::string& countdownText() const { return m_countdown; }
    // The page tag the shop gives back when it closes, from the one it was shown over.
    static int returnTagFor(int previousTag);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    GameShopPage() : UIPage(kForm, false) {}
    int m_nPreviousTag = 0;
    eng::Node* m_pCountdown = nullptr;
    std::string m_countdown;
};

}  // namespace KITE_GAME_LIB
