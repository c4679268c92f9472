// One level's button on the world map: its overlay (locked, open, won), its
// number for levels the player has reached, and the stars its best score
// earned. Built when it enters the scene, from the stored player data.
#pragma once

#include "engine/scene/Node.h"

namespace KITE_GAME_LIB {

class LevelItem : public eng::Node {
public:
    static LevelItem* create(int level);
    void onEnter() override;

    int getLevel() const { return m_nLevel; }
    int getStarCount() const { return m_nStars; }
    bool isLocked() const { return m_bLocked; }
    eng::Node* getOverlay() const { return m_pOverlay; }
    eng::Node* getStarNode() const { return m_pStarNode; }

    // Stars a best score earns on a level: its three thresholds reached.
    static int starsFor(int level, int bestScore);

private:
    int m_nLevel = 0;
    int m_nStars = 0;
    bool m_bLocked = false;
    bool m_bBuilt = false;
    eng::Node* m_pOverlay = nullptr;
    eng::Node* m_pStarNode = nullptr;
};

}  // namespace KITE_GAME_LIB
