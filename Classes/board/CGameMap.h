// The board of one level: the cells, the grids the rules scan, and every
// board rule — set-up, first fill and reshuffle, matches and specials,
// clearing and combinations, gravity and refill, living obstacles.
//
// How a level drives it, one turn (every animated step only starts motions;
// the next step waits until no element of CDataCenter's list is busy,
// shooting or bouncing):
//   swap     changeRect(a, b)                       the 0.2 s move of both pieces
//   clear    specialChange(first, second)           rainbow swaps and two specials
//            or: m_lastMoveVec = {first, second}; checkDelete(); deleteBox()
//   fall     NUM_STEP_CLEARED = 0; downBox()
//   cascade  checkDelete() ? deleteBox() : end of the cascade
//   turn end moveLongjuanfeng() unless m_bTornadoHit; zhangyuAttack();
//            clear m_bTornadoHit when the next swap begins
//   no move  checkIsHasBoxDelete() false -> checkBoxIsOK()
// Every rule reports to the level through CBoardListener and asks for its
// effects through CBoardEffects (both set in CDataCenter).
#pragma once

#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/base/Types.h"

class CBoxSprite;
class CGameRect;
namespace eng {
class Node;
}

// One tile of the board background: which picture, the part of it, where and
// how it is turned (degrees clockwise), and its tag (-1 none).
struct sBackTile {
    enum Sheet { BACK, BLOCK, EDGE };
    Sheet sheet;
    eng::Rect rect;
    eng::Vec2 pos;
    float rotation;
    int tag;
};

class CGameMap {
public:
    CGameMap();
    ~CGameMap();
    CGameMap(const CGameMap&) = delete;
    CGameMap& operator=(const CGameMap&) = delete;

    // ---- set-up ----
    // Builds the level's board and deals it. Refuses (false, logged, board
    // left empty) a level without a map row or whose map string does not
    // hold exactly 121 cell strings of valid codes.
    bool InitMap(int level);
    // The same from a map string, without reading the tables (tests, tools).
    bool InitMapFromString(const std::string& map, int level);
    // Builds the cells only: no first fill, no entrance (tests).
    bool buildCells(const std::string& map);
    static bool validateMap(const std::string& map, std::string* why);
    void drawBack();
    void drawLand(const std::vector<std::string>& cellStrings);

    // ---- model ----
    CGameRect* getRect(int row, int col) const;
    CGameRect* getRect(const CBoxSprite* element) const;
    eng::Vec2 getPos(int row, int col) const;
    CGameRect* checkIsTouchBox(eng::Vec2 point) const;
    bool checkRectIsSide(const CGameRect* a, const CGameRect* b) const;
    bool checkIsCanExchange(const CGameRect* a, const CGameRect* b) const;
    void getRoundRect(int row, int col, std::vector<CGameRect*>& out) const;
    void updateBoxArr();
    void changeRect(CGameRect* a, CGameRect* b);
    void moveBox(CBoxSprite* element, CGameRect* cell);
    bool ChangeBoxState(CBoxSprite* element, int style);

    // ---- fill, move search, reshuffle ----
    void randMapBox();
    // Makes the board playable; false when the retry bound was reached and
    // the board still has no move (it is left without a match where possible).
    bool checkBoxIsOK();
    void randboxMap();
    bool checkIsHasBoxDelete();
    CBoxSprite* getOneNormalBox();

    // ---- matches ----
    bool checkDelete();
    void pushDeleteIntoDelVec(const std::vector<sPosInfo>& run);
    void deleteBox();
    bool findIsLastMove(int row, int col) const;
    void findDelete(std::vector<CBoxSprite*>& out);

    // ---- clearing ----
    void cleanOneBox(CBoxSprite* piece);
    void cleanRow(CBoxSprite* piece);
    void cleanCol(CBoxSprite* piece);
    void cleanRow(int row);
    void cleanCol(int col);
    void cleanBomb(CBoxSprite* piece);
    void cleanBigBomb(CBoxSprite* piece);
    void specialChange(CBoxSprite* a, CBoxSprite* b);
    void cleanAll();
    CGameRect* chooseSpecialRect() const;
    CBoxSprite* getOneBoxSp();

    // ---- gravity ----
    bool downBox();
    bool checkIsCanDownStraight(int row, int col) const;
    CBoxSprite* getFatherBox(int row, int col, std::vector<eng::Vec2>& path, bool straight);
    CBoxSprite* getFatherBox(int row, int col, std::vector<eng::Vec2>& path);

    // ---- living obstacles ----
    void zhangyuAttack();
    void moveLongjuanfeng();
    void changeBoanu();
    void changeputong();

    // The background drawBack() laid out, in drawing order.
    std::vector<sBackTile> m_backTiles;
    // Entrance pattern of the last InitMap (0-9).
    int m_nEntrancePattern = -1;

    // ---- state ----
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CGameRect*> m_cells;
    int m_landArr[20][20];
    int m_boxArr[20][20];
    int m_backupArr[20][20];
    std::vector<sPosInfo> m_deleteVec;
    std::vector<sPosInfo> m_lastMoveVec;
    bool m_bTornadoHit = false;
    std::vector<uint32_t> m_chosen;  // serials of the pieces handed out by getOneNormalBox
    int m_nSpawnCount = 0;
    int m_nLevel = 0;
    // The swapped pair of the last combination (cleanAll's A and B).
    CGameRect* m_pComboA = nullptr;
    CGameRect* m_pComboB = nullptr;

    // Retry bounds of the fill and the shuffles.
    static constexpr int kFillRedrawLimit = 200;
    static constexpr int kShuffleLimit = 400;
    static constexpr int kRecolourLimit = 200;

private:
    void clearBoard();
    void dealPreparedSpecials(int level);
    void runEntrance();
    void drawEdges();
    void placeTile(const sBackTile& tile);
    int landAt(int row, int col) const;
    void updateCell(const CGameRect* cell);
    int drawRandomColour(int bound);
    CBoxSprite* createTopPiece(int n, int col, bool spawnColours);
    void moveInto(CBoxSprite* piece, CGameRect* target, std::vector<eng::Vec2>& path);
    bool isCandidate(int row, int col) const;
    bool hasPlayableAbove(int n, int col) const;  // any playable cell in rows 1..n of col
    bool checkDeleteAfterSwap(int r1, int c1, int r2, int c2, bool boardHasMatch);
    bool runThrough(int row, int col) const;
    bool colourShuffle();
    bool reshuffleInPlay();
    bool recolourInPlace();
    void threeRowsCols(CBoxSprite* a);
    int levelNumber() const;
};
