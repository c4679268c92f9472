#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

// Form 12, page tag 10 while shown: the offer of a booster with no stock.
class BuyItemPage : public UIPage {
public:
    static constexpr int kForm = 12;
    static BuyItemPage* create(int booster);
    int booster() const { return m_nBooster; }
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    explicit BuyItemPage(int booster) : UIPage(kForm, false), m_nBooster(booster) {}
    int m_nBooster;
};

}  // namespace KITE_GAME_LIB
