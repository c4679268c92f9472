// The level start dialog (form 5, page tag 9) over the world map: the level's
// title, its earned stars and targets, and three pre-level items bought with
// gems for this one attempt. Start spends a life and starts the level; with
// no life left it leads to the lives refill page.
#pragma once
#include "ui/UIPage.h"

class CTeachLayer;

namespace KITE_GAME_LIB {

class GameMainPage;

class GameMainLevelPage : public UIPage {
public:
    static constexpr int kForm = 5;
    // Gems taken from the balance for the items chosen in the dialog shown.
    static int GoldNum;
    // The tutorial's tap guard: one item tap per tutorial step.
    static int kickOnce;
    static constexpr int kPrice[3] = {5, 7, 9};
    static constexpr int kUnlockLevel[3] = {8, 25, 29};

    static GameMainLevelPage* create(GameMainPage* map, int level);

    void onOpShowReady() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

    void initTargetInfo();
    void createAim();
    void createTeachLayer();

    int getLevel() const { return m_nLevel; }
    int getStars() const { return m_nStars; }
    bool isItemSelected(int item) const;  // item 1..3
    bool isItemUnlocked(int item) const;

protected:
    GameMainLevelPage(GameMainPage* map, int level);
    void toggleItem(int item);
    void refund();
    void start();

    GameMainPage* m_pMapPage;
    int m_nLevel;
    int m_nStars = 0;
    CTeachLayer* m_pTeachLayer = nullptr;
};

}  // namespace KITE_GAME_LIB
