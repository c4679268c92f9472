// The pages that close a level attempt. The level needs them to go on; their
// full looks and flows are the result pages' own work, and these keep only
// what the level relies on: the banner's timing, the win page's stars, the
// revive offer's buttons and the failure page's way out.
#pragma once

#include <functional>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Leaves the level for the world map. Replaceable: until the map exists the
// in-level page is simply closed.
void leaveLevelToMap(MainPage* page);
void setLeaveLevelHandler(std::function<void(MainPage*)> handler);

// Form 18: the level-complete banner drops in and out (3.2 s), then asks
// the in-level page for the win page.
class CompletePage : public UIPage {
public:
    static constexpr int kForm = 18;
    static CompletePage* create();
    void onEnter() override;
    void finishCallBack(eng::Node* node);

protected:
    CompletePage() : UIPage(kForm, false) {}
};

// Form 7: stars, score and best score; block 6 goes on to the next level.
class WinPage : public UIPage {
public:
    static constexpr int kForm = 7;
    static int m_piStarNum;
    static WinPage* create(MainPage* page);
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    explicit WinPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

// Form 16: the revive offer. Block 2 gives up, 3 spends an extra-moves
// booster, 4 spends 9 gems, 6 asks for a rewarded video (first offer only).
class FuhuoPage : public UIPage {
public:
    static constexpr int kForm = 16;
    static FuhuoPage* create(MainPage* page);
    ~FuhuoPage() override;
    static void remove();
    static FuhuoPage* live() { return s_live; }
    void onEnter() override;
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

// Form 17: the failure summary; blocks 2 and 7 leave the level.
class FailedPage : public UIPage {
public:
    static constexpr int kForm = 17;
    static FailedPage* create(MainPage* page);
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    explicit FailedPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
