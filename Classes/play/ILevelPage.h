// What the level layer needs from the page that hosts it. The in-level page
// implements it; tests and tools can host a level without the page
// framework. Every call may be made when the page has not built the block
// in question yet: implementations then do nothing.
#pragma once

namespace eng {
class Node;
}

class ILevelPage {
public:
    virtual ~ILevelPage() = default;

    virtual eng::Node* getAimNode() = 0;     // target area
    virtual eng::Node* getStepNode() = 0;    // the moves label
    virtual eng::Node* getEnergyNode() = 0;  // the energy bottle
    virtual void updateStep() = 0;
    virtual void updateScore() = 0;
    virtual void updateEnergy(float percent) = 0;
    virtual void updateHp(int hp, int max) = 0;
    virtual void updateToolsNum() = 0;
    virtual void initGameTools() = 0;
    virtual void addLayer(eng::Node* node, int tag) = 0;
    virtual void removeAllTouchArea() = 0;
    virtual void createCompletePage() = 0;
    virtual void createFuhuoPage() = 0;
    virtual void showAdsPage() = 0;
    virtual void showWatchVideo() = 0;  // the rewarded-video offer for energy
};
