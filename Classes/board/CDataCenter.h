// The shared level context: the board's display nodes and origin, the element
// list, the level's colour bounds, the global tuning values of the
// game-control table, the flags of the board (dealt, rage), the two turn
// phases, the enemy slots, and the player-data side (times, login streak,
// first-run defaults).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/base/Types.h"

namespace eng {
class Node;
}
class CBoxSprite;
class CGameMap;
class CBoardListener;
class CBoardEffects;
// Enemies and companions of the level; made by the level play code.
class CBossNode;
class CGuaiShouNode;
class RoleNode;
class JarNode;
class CParticleNode;

// Level settings columns 19-35 of a boss level, read before the boss is made.
struct sBossInfo {
    int value19 = 0;
    int value20 = 0;
    int maxHp = 0;                                 // column 21 (also the starting hit points)
    int hp = 0;                                    // column 21
    int attackEvery = 0;                           // column 24
    int throwsPerAttack = 3;                       // column 25
    int hitsToStun = 0;                            // column 22
    int stunTurns = 0;                             // column 23
    std::vector<std::pair<int, int>> attackModes;  // (kind, weight): (26,27), (28,29), (30,31)
    std::vector<int> hurtColours;                  // columns 32-35 above 0
};

class CDataCenter {
public:
    static CDataCenter* sharedDataCenter();

    // Launch: the tables, the game-control values, then the first-run user
    // data (or, on later runs, the player's name).
    void dataInit();
    void initGameControlData();
    int getContinueDay();
    void updateContinueDay();

    // Element list.
    void addElement(CBoxSprite* element);
    void removeElement(CBoxSprite* element);
    std::vector<CBoxSprite*>& getElements() { return m_elements; }
    CBoxSprite* findBoxSp(int row, int col);
    CBoxSprite* getBoxSp(eng::Vec2 point);

    CBoardListener* listener();
    void setListener(CBoardListener* listener) { m_pListener = listener; }
    CBoardEffects* effects();
    void setEffects(CBoardEffects* effects) { m_pEffects = effects; }

    // Board context.
    eng::Node* m_pBoxBatch = nullptr;       // elements ("bigPic/box.png")
    eng::Node* m_pBackBatch = nullptr;      // "bigPic/back.png"
    eng::Node* m_pBlockBatch = nullptr;     // "bigPic/block.png"
    eng::Node* m_pEdgeBatch = nullptr;      // "bigPic/edge.png"
    eng::Node* m_pBoxBatch2 = nullptr;      // third piece batch of the level layer
    eng::Node* m_pDazhaoBatch = nullptr;    // "bigPic/dazhao.jpg"
    eng::Node* m_pArmatureLayer = nullptr;  // breaking animations, octopus, glows
    eng::Node* m_pParticleLayer = nullptr;  // particles, skeletal one-shots, beams
    eng::Node* m_pParticleNode = nullptr;   // emitters
    eng::Vec2 m_origin{-80.f, 938.f};
    CGameMap* m_pGameMap = nullptr;
    int m_nColorBound = 6;
    int m_nSpawnBound = 6;
    std::vector<int> m_pickedColours;
    bool m_bDealt = false;
    bool m_bRage = false;

    // Turn phases (level play).
    ePlayPhase m_eCurPhase = PHASE_IDLE;
    ePlayPhase m_ePendingPhase = PHASE_IDLE;

    // Enemy and companion slots.
    CBossNode* m_pBoss = nullptr;
    CGuaiShouNode* m_pMonster = nullptr;
    RoleNode* m_pRole = nullptr;
    JarNode* m_pJar = nullptr;
    CParticleNode* m_pParticlePool = nullptr;
    sBossInfo m_bossInfo;
    // Makes the boss of a mode-4 level from m_bossInfo; set by the level play code.
    std::function<CBossNode*(const sBossInfo&)> m_bossFactory;

    // Game-control table, row 0.
    int m_nHintFrames = 300;  // column 2
    int m_nCol3 = 0;
    int m_nLevelCount = 0;  // column 4
    int m_nFullLives = 0;   // column 5
    int m_nCol6 = 0, m_nCol7 = 0, m_nCol8 = 0;
    int m_nEnergyMax = 0;        // column 9
    int m_nEnergyMaxLevel = 0;   // column 9 again; recomputed when a level is entered
    int m_nEnergyBase = 0;       // column 10
    int m_nEnergyPerCombo = 0;   // column 11
    int m_nEnergyParticles = 0;  // column 12
    int m_nCol14 = 0, m_nCol15 = 0;
    int m_nOctopusHp = 0;      // column 16
    int m_nBaseScore = 0;      // column 17
    int m_nBonusPerMove = 0;   // column 18
    int m_comboBonus[6] = {};  // columns 19-24
    int m_nCol25 = 0;
    int m_boosterEnergy[5] = {};  // columns 26-30
    int m_nCol31 = 0;

    // Player-data side.
    int lastLoginTime[6] = {};
    int nowTime[6] = {};
    int continueDays = 0;
    int claimedDays = 0;
    bool firstRun = false;
    std::string playerName;

private:
    CDataCenter() = default;
    void writeFirstRunData();

    std::vector<CBoxSprite*> m_elements;
    CBoardListener* m_pListener = nullptr;
    CBoardEffects* m_pEffects = nullptr;
};
