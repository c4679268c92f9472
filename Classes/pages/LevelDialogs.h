// Small dialogs the in-level page opens: pause, the booster offer, the
// video offer for energy and the gift offered at the start of a level.
// Each keeps only what the level relies on; the dialogs' own pages fill in
// their looks and purchases.
#pragma once

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 22, page tag 15 while shown: any release resumes the level.
class PausePage : public UIPage {
public:
    static constexpr int kForm = 22;
    static PausePage* create(MainPage* page);
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    explicit PausePage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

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

// Form 27, page tag 10 while shown: watch a video to fill the energy bottle.
class IsWatchVideo : public UIPage {
public:
    static constexpr int kForm = 27;
    static IsWatchVideo* create();
    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    IsWatchVideo() : UIPage(kForm, false) {}
};

// Form 28: the gift at the start of a level; accepting fires the gift shot.
class ADsPage : public UIPage {
public:
    static constexpr int kForm = 28;
    static ADsPage* create(MainPage* page);
    // The gift needs an advert to pay for it; off where no advert exists.
    static bool enabled();
    static void setEnabled(bool on);
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void accept();

protected:
    explicit ADsPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
