// Form 12, page tag 10 while shown: the offer of a booster the player has
// none of, in a level: one or three for gems, or one for a rewarded video.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class BuyItemPage : public UIPage {
public:
    static constexpr int kForm = 12;
    static BuyItemPage* create(int booster);
    // The live offer page, or null once it has left the scene.
    static BuyItemPage* getCurrent() { return s_pPage; }
    // The video of the free button ended: one booster, only while the page is open.
    static void onWatchVideoCallBack();

    // Picture and description of goods number booster + 2.
    static const char* getDaojuIcon(int goods);
    static const char* getDaojuDesc(int goods);
    // The blocks of the price pair a price of one opens: {one, three}, or {-1, -1}.
    static void priceBlocks(int priceOfOne, int& one, int& three);

    int booster() const { return m_nBooster; }
    int priceOfOne() const { return m_nPriceOne; }
    int priceOfThree() const { return m_nPriceThree; }

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    void applyPriceButtons();
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;
    ~BuyItemPage() override;

protected:
    explicit BuyItemPage(int booster);
    void buy(int block, int count, int price);
    static BuyItemPage* s_pPage;
    static int s_nBooster;
    int m_nBooster;
    int m_nPriceOne = 0;
    int m_nPriceThree = 0;
    bool m_bUsed[12] = {};
};

}  // namespace KITE_GAME_LIB
