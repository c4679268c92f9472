// The monster of a monster level: hides on one of the monster cells, is hurt
// by matches next to it and jumps to another monster cell after every turn.
#pragma once

#include <vector>

#include "engine/scene/Node.h"
#include "play/PlayFx.h"

class CGameRect;

class CGuaiShouNode : public eng::Node {
public:
    static CGuaiShouNode* create(int count);

    // Collects the monster cells and places the monster on one of them.
    void setGuaishou();
    void guanshouMove();
    // Whether the monster stands on this cell.
    bool checkBossPos(CGameRect* cell) const;
    bool checkBossPos(int row, int col) const;
    void WaitTimeToHurt(float delay);
    void hurt();
    void die();
    void changeArmature(int kind);

    bool isBusy() const { return m_bBusy; }
    bool isDead() const { return m_bDead; }
    int getIndex() const { return m_nIndex; }
    int getCellCount() const { return int(m_cells.size()); }
    int currentRow() const;
    int currentCol() const;

private:
    bool initWith(int count);
    void doMove();
    void moveCallBack();

    struct Cell {
        int row, col;
    };
    std::vector<Cell> m_cells;
    int m_nCount = 0;
    int m_nIndex = 0;
    bool m_bBusy = false;
    bool m_bMovePending = false;
    bool m_bHurting = false;
    bool m_bDead = false;
    int m_nHurtTimers = 0;
    PlayFx::FxCharacter* m_pLook = nullptr;
};
