// The in-level page (UI form 10): hosts the level layer, frames the board
// with the moves counter, the score, the energy bottle, the boss's HP bar,
// the target area and the booster buttons, forwards touches to the layer and
// opens the result pages when the layer asks.
#pragma once

#include <string>

#include "play/ILevelPage.h"
#include "ui/UIPage.h"

class CGameLayer;

namespace KITE_GAME_LIB {

class MainPage : public UIPage, public ILevelPage {
public:
    static constexpr int kForm = 10;
    static MainPage* create();
    ~MainPage() override;

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    bool handleSingleTouchBegan(eng::Touch* touch, bool claimed) override;
    void handleSingleTouchMoved(eng::Touch* touch) override;
    void handleSingleTouchEnded(eng::Touch* touch) override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

    // ILevelPage
    eng::Node* getAimNode() override;
    eng::Node* getStepNode() override { return m_pStepLabel; }
    eng::Node* getEnergyNode() override { return m_pEnergyBar; }
    // The heads-up nodes, for layout checks.
    eng::Node* getScoreNode() const { return m_pScoreLabel; }
    eng::Node* getHpBarNode() const { return m_pHpBar; }
    eng::Node* getHpTextNode() const { return m_pHpLabel; }
    void updateStep() override;
    void updateScore() override;
    void updateEnergy(float percent) override;
    void updateHp(int hp, int max) override;
    void updateToolsNum() override;
    void initGameTools() override;
    void addLayer(eng::Node* node, int tag) override;
    void removeAllTouchArea() override;
    void createCompletePage() override;
    void createFuhuoPage() override;
    void showAdsPage() override;
    void showWatchVideo() override;

    void createWinPage();
    void showAdsEffect();

    CGameLayer* getGameLayer() const { return m_pGameLayer; }
    float getEnergyPercent() const;
    float getHpPercent() const;
    bool isBasketShaking() const;
    std::string getScoreText() const;
    // Booster presses accepted during a pending tutorial.
    static int kickOnce;

protected:
    MainPage();

private:
    void openUnlockedFunctions();
    void addCaptions();
    void markLockedBoosters();
    void restrictToTutorialButton();
    bool teachPending() const;

    CGameLayer* m_pGameLayer = nullptr;
    eng::Node* m_pStepLabel = nullptr;
    eng::Node* m_pHpLabel = nullptr;
    eng::Node* m_pHpBar = nullptr;
    eng::Node* m_pEnergyBar = nullptr;
    eng::Node* m_pScoreLabel = nullptr;
    eng::Node* m_pBasket = nullptr;
    bool m_bBuilt = false;
    bool m_bHpPending = false;
    int m_nHp = 0;
    int m_nHpMax = 0;
};

}  // namespace KITE_GAME_LIB
