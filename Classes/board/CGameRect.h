// One cell of the 11 x 11 grid: seven layer slots, each a code and the
// element that shows it, plus the scratch state of a gravity pass and the
// area-hit flag that keeps an area effect's hits from spreading.
#pragma once

#include <string>

#include "board/BoardTypes.h"
#include "engine/base/Types.h"

class CBoxSprite;

class CGameRect {
public:
    CGameRect() = default;

    // Parses "layer*100+value" codes separated by "," and draws them.
    // A code with a layer above 6 or a value above 99 is refused (logged).
    void InitRect(const std::string& cellString, int row, int col);
    void drawBox();
    // Sets an empty slot and creates its element; nothing when the slot is taken.
    void changeRect(int layer, int value);

    CBoxSprite* getBoxSprite(int layer) const;
    void setBoxSprite(CBoxSprite* element);
    void setBoxSpriteNull(int layer);

    bool CheckIsCanPutBox() const;
    bool checkBoxIsCanExchange(bool dealt) const;
    bool checkBoxIsCanChoose() const;
    bool checkBoxIsCanDown() const;
    bool checkIsCanHurt() const;
    bool CheckBoxIsCanDelete() const { return true; }
    // Holds a piece that is not busy, a blocker, an ice block or floor ice.
    bool isHittable() const;

    void hurt(float delay);

    // Centre of a grid position from the board origin (positions outside the
    // grid are fine: new pieces start above the board).
    static eng::Vec2 centreOf(int row, int col);
    // Makes an element for (row, col), adds it to the board node at its
    // layer's z-order, puts it at the cell centre and lists it; null when the
    // element cannot be made.
    static CBoxSprite* createElement(int layer, int code, int row, int col);
    static int zOrderOf(int layer) { return layer == LAYER_FLOOR2 ? 1 : layer; }

    int m_nRow = 0;
    int m_nCol = 0;
    int m_layer[LAYER_COUNT] = {};
    CBoxSprite* m_sprites[LAYER_COUNT] = {};
    int m_nPass = 0;
    unsigned char m_bAreaHit = 0;
    unsigned char m_bFlag = 0;

private:
    void sideDamage(float delay);
};
