/*
 * Holds the state of one board cell and applies damage to it. Each layer is a pair, a code in
 * m_layer and the element showing it in m_sprites, and the two are set and emptied together,
 * though a code can stand without an element when creation fails. InitRect fills the codes from
 * level text and drawBox creates the elements. The small checks read the codes to decide whether a
 * piece may be placed, swapped or dropped. hurt takes the hit on the cell itself and first passes
 * side damage to its neighbours, reaching the map and the listener through CDataCenter.
 */
#include "board/CGameRect.h"

#include <vector>

#include "board/BoardListener.h"
#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "engine/base/Log.h"
#include "player/CTools.h"

// Rows grow downwards while y grows upwards, hence the minus signs. With a cell size of 60 and an
// origin of (0, 600), row 1, column 2 gives (150, 510).
eng::Vec2 CGameRect::centreOf(int row, int col) {
    const eng::Vec2& o = CDataCenter::sharedDataCenter()->m_origin;
    return {o.x + kCellSize * col + kCellSize / 2, o.y - kCellSize * row - kCellSize / 2};
}

CBoxSprite* CGameRect::createElement(int layer, int code, int row, int col) {
    CBoxSprite* e = CBoxSprite::createWithTexture(layer, code, row, col);
    if (!e) return nullptr;
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    if (dc->m_pBoxBatch) dc->m_pBoxBatch->addChild(e, zOrderOf(layer));
    e->setPosition(centreOf(row, col));
    dc->addElement(e);
    if (layer == LAYER_BLOCK && e->m_nValue == BLOCK_ZHANGYU) e->changeZhangyu(0);  // its armature stands for it
    return e;
}

void CGameRect::InitRect(const std::string& cellString, int row, int col) {
    m_nRow = row;
    m_nCol = col;
    std::vector<std::string> codes;
    CTools::parseStringWithDouhao(cellString, codes);
    for (const std::string& text : codes) {
        int code = std::atoi(text.c_str());
        // 304 becomes layer 3, value 4. A later code for the same layer replaces the earlier one.
        int layer = code / 100;
        // The sign needs its own test: -5 / 100 truncates to 0 and would pass as a layer.
        if (code < 0 || layer >= LAYER_COUNT) {
            eng::logLevel(eng::LogLevel::Error, "cell (%d, %d): code %d has no layer slot; ignored", row, col, code);
            continue;
        }
        m_layer[layer] = code % 100;
    }
    drawBox();
}

void CGameRect::drawBox() {
    for (int layer = LAYER_FLOOR; layer < LAYER_COUNT; ++layer) {
        // Slots that already have an element are skipped, so a repeated call only fills in what is
        // missing.
        if (m_layer[layer] == 0 || m_sprites[layer]) continue;
        CBoxSprite* e = createElement(layer, m_layer[layer], m_nRow, m_nCol);
        m_sprites[layer] = e;
        if (e && layer == LAYER_BLOCK && m_layer[layer] == BLOCK_LONGJUANFENG) e->longjuanfeng(false);
    }
}

void CGameRect::changeRect(int layer, int value) {
    if (layer <= LAYER_LAND || layer >= LAYER_COUNT || m_layer[layer] != 0) return;
    // The code is stored even if no element can be made, so callers test the element pointer
    // separately.
    m_layer[layer] = value;
    m_sprites[layer] = createElement(layer, value, m_nRow, m_nCol);
}

CBoxSprite* CGameRect::getBoxSprite(int layer) const {
    return layer >= 0 && layer < LAYER_COUNT ? m_sprites[layer] : nullptr;
}

// Takes over the slot without removing an element already in it, clearing the cell the new one
// came from or moving it on screen; those are left to the caller.
void CGameRect::setBoxSprite(CBoxSprite* element) {
    if (!element || element->m_nLayer <= LAYER_LAND || element->m_nLayer >= LAYER_COUNT) return;
    element->m_nRow = m_nRow;
    element->m_nCol = m_nCol;
    m_layer[element->m_nLayer] = element->m_nValue;
    m_sprites[element->m_nLayer] = element;
}

// Only forgets the element. Whoever empties a slot must start the element's removal, or keep a
// pointer to it, beforehand.
void CGameRect::setBoxSpriteNull(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return;
    m_layer[layer] = 0;
    m_sprites[layer] = nullptr;
}

bool CGameRect::CheckIsCanPutBox() const {
    return m_layer[LAYER_LAND] == 2 && m_layer[LAYER_BLOCK] == 0 && m_layer[LAYER_BOX] == 0;
}

bool CGameRect::checkBoxIsCanExchange(bool dealt) const {
    if (m_layer[LAYER_BLOCK] != 0 || m_layer[LAYER_LOCK] != 0) return false;
    const int v = m_layer[LAYER_BOX];
    if (v != 0) return v != COLOR_HUISE && v != COLOR_HEISE;
    // An empty, unblocked cell passes only when dealt is false.
    return !dealt;
}

bool CGameRect::checkBoxIsCanChoose() const { return m_layer[LAYER_LOCK] != 1; }

bool CGameRect::checkBoxIsCanDown() const {
    return m_layer[LAYER_BLOCK] == 0 && m_layer[LAYER_BOX] != 0 && m_layer[LAYER_LOCK] == 0;
}

bool CGameRect::checkIsCanHurt() const {
    for (int l = LAYER_FLOOR; l < LAYER_COUNT; ++l)
        if (m_layer[l] != 0) return true;
    return false;
}

bool CGameRect::isHittable() const {
    CBoxSprite* piece = m_sprites[LAYER_BOX];
    if (piece && !piece->m_bBusy) return true;
    // The upper floor-ice layer lies over the lower one, so a cell holding
    // only the upper one is not a target of its own.
    return m_layer[LAYER_BLOCK] != 0 || m_layer[LAYER_LOCK] != 0 || m_layer[LAYER_FLOOR] != 0;
}

void CGameRect::sideDamage(float delay) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    CGameMap* map = dc->m_pGameMap;
    if (!map) return;
    std::vector<CGameRect*> round;
    map->getRoundRect(m_nRow, m_nCol, round);
    // One kind of damage per pass, so that every stone breaks before any
    // octopus is hit, and so on, whatever the neighbours' order.
    for (CGameRect* n : round) {
        if (n && n->m_layer[LAYER_BLOCK] == BLOCK_YANSHI) {
            if (CBoxSprite* e = n->m_sprites[LAYER_BLOCK]) e->dieAfter(delay);
            // The slot is freed at once although the stone disappears only after the delay. The
            // octopus below keeps its slot, as its element handles the hit itself.
            n->setBoxSpriteNull(LAYER_BLOCK);
        }
    }
    for (CGameRect* n : round) {
        if (n && n->m_layer[LAYER_BLOCK] == BLOCK_ZHANGYU)
            if (CBoxSprite* e = n->m_sprites[LAYER_BLOCK]) e->zhangyuWaitTimeToDie(delay);
    }
    for (CGameRect* n : round) {
        if (n && n->m_layer[LAYER_BLOCK] == BLOCK_GUAISHOU && n->m_sprites[LAYER_BLOCK])
            dc->listener()->monsterHitAt(n->m_nRow, n->m_nCol, delay);
    }
    for (CGameRect* n : round) {
        if (n && n->m_layer[LAYER_BLOCK] == BLOCK_LONGJUANFENG) {
            if (CBoxSprite* e = n->m_sprites[LAYER_BLOCK]) e->dieAfter(delay);
            // Keeps moveLongjuanfeng from adding a tornado while the flag is set.
            map->m_bTornadoHit = true;
            n->setBoxSpriteNull(LAYER_BLOCK);
        }
    }
    const int myColour = m_layer[LAYER_BOX];
    for (CGameRect* n : round) {
        if (!n) continue;
        CBoxSprite* e = n->m_sprites[LAYER_BOX];
        if (!e || e->m_bBusy) continue;
        if (n->m_layer[LAYER_BOX] == COLOR_HEISE) {
            e->heiseWaitTimeToDie(delay);
        } else if (n->m_layer[LAYER_BOX] == COLOR_HUISE && m_sprites[LAYER_BOX] && isPlainColour(myColour)) {
            // Only a real colour can be handed on; a rainbow next to a grey
            // piece would otherwise make a colourless "7" piece.
            e->huiseWaitTimeToDie(myColour, delay);
        }
    }
}

void CGameRect::hurt(float delay) {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    // Has to run before the piece slot is emptied below, because sideDamage reads this cell's
    // colour to hand it to grey neighbours. A locked cell or an area hit spreads nothing.
    if (!m_bAreaHit && m_layer[LAYER_LOCK] == 0) sideDamage(delay);

    // Outside the chain below, so a struck tornado does not use up the hit: with floor ice in the
    // same cell, both go in one call.
    if (m_layer[LAYER_BLOCK] == BLOCK_LONGJUANFENG) {
        if (CBoxSprite* e = m_sprites[LAYER_BLOCK]) e->dieAfter(delay);
        if (dc->m_pGameMap) dc->m_pGameMap->m_bTornadoHit = true;
        setBoxSpriteNull(LAYER_BLOCK);
    }
    if (m_layer[LAYER_BLOCK] == BLOCK_GUAISHOU && m_sprites[LAYER_BLOCK])
        dc->listener()->monsterHitAt(m_nRow, m_nCol, delay);

    if (m_layer[LAYER_BLOCK] == BLOCK_ZHANGYU) {
        if (CBoxSprite* e = m_sprites[LAYER_BLOCK]) e->zhangyuWaitTimeToDie(delay);
    } else if (m_layer[LAYER_BLOCK] == BLOCK_YANSHI) {
        if (CBoxSprite* e = m_sprites[LAYER_BLOCK]) e->dieAfter(delay);
        // No return here: a piece sharing the cell is still removed at the end.
        setBoxSpriteNull(LAYER_BLOCK);
    } else if (m_layer[LAYER_LOCK] != 0) {
        if (CBoxSprite* e = m_sprites[LAYER_LOCK]) e->dieAfter(delay);
        // The lock absorbs the whole hit. The piece stays and is made available again, and the
        // floor layers are not reached.
        if (CBoxSprite* piece = m_sprites[LAYER_BOX]) piece->m_bBusy = false;
        setBoxSpriteNull(LAYER_LOCK);
        m_bAreaHit = 0;
        return;
    } else if (m_layer[LAYER_BOX] == COLOR_HEISE) {
        // The slot is left filled; the element carries out its own delayed end.
        if (CBoxSprite* e = m_sprites[LAYER_BOX]) e->heiseWaitTimeToDie(delay);
        m_bAreaHit = 0;
        return;
    } else if (m_layer[LAYER_BOX] == COLOR_HUISE) {
        if (CBoxSprite* e = m_sprites[LAYER_BOX]) e->dieAfter(delay);
        setBoxSpriteNull(LAYER_BOX);
        m_bAreaHit = 0;
        // Returning here spares the floor ice under a grey piece.
        return;
    } else if (m_layer[LAYER_FLOOR2] != 0) {
        // The upper ice goes first and the lower one needs another hit. The piece above is removed
        // in the same call.
        if (CBoxSprite* e = m_sprites[LAYER_FLOOR2]) e->dieAfter(delay);
        setBoxSpriteNull(LAYER_FLOOR2);
    } else if (m_layer[LAYER_FLOOR] != 0) {
        if (CBoxSprite* e = m_sprites[LAYER_FLOOR]) e->dieAfter(delay);
        setBoxSpriteNull(LAYER_FLOOR);
    }

    if (CBoxSprite* piece = m_sprites[LAYER_BOX]) {
        piece->dieAfter(delay);
        setBoxSpriteNull(LAYER_BOX);
    } else if (m_layer[LAYER_BOX] != 0) {
        // Clears a code whose element could not be created, which would otherwise keep the cell
        // occupied.
        setBoxSpriteNull(LAYER_BOX);
    }
    // The flag covers a single hit, so each way out of this method resets it.
    m_bAreaHit = 0;
}
