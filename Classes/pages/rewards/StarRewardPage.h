// Form 9, page tag 17 while shown: the next milestone of the stars earned in
// all levels, its reward, a meter of the stars collected toward it and the
// claim button once it is reached.
#pragma once
#include <string>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class StarRewardPage : public UIPage {
public:
    static constexpr int kForm = 9;
    static StarRewardPage* create();
    // True while a star milestone waits to be claimed.
    static bool showTip();

    void initStarReward();
    eng::Node* getDaojuIcon(int kind, int amount);

    const std::string& hintText() const { return m_hint; }
    const std::string& countText() const { return m_count; }
    float meterPercent() const;

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    StarRewardPage() : UIPage(kForm, false) {}
    eng::Node* m_pMeter = nullptr;
    std::string m_hint;
    std::string m_count;
};

}  // namespace KITE_GAME_LIB
