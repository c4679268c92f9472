/*
 * Gives the play code free functions over state held elsewhere: the shared data centre, the file
 * manager, and the fields of board cells and pieces. Nothing is stored here, so a value set
 * through one function is seen at once by all other users of those singletons. Most readers turn a
 * null pointer or an index out of range into 0, false or null, while a few functions need valid
 * pointers.
 */
#include "play/PlayContext.h"

#include <algorithm>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "play/CBossNode.h"

namespace {
CDataCenter* dc() { return CDataCenter::sharedDataCenter(); }
}  // namespace

namespace PlayContext {

int phase() { return dc()->m_eCurPhase; }
void setPhase(int p) { dc()->m_eCurPhase = static_cast<ePlayPhase>(p); }
int pendingPhase() { return dc()->m_ePendingPhase; }
void setPendingPhase(int p) { dc()->m_ePendingPhase = static_cast<ePlayPhase>(p); }

bool rage() { return dc()->m_bRage; }
void setRage(bool on) { dc()->m_bRage = on; }

bool anyElementBusy() {
    // Stops at the first listed piece that is busy or shooting; an empty list counts as idle.
    for (const CBoxSprite* e : dc()->getElements())
        if (e->m_bBusy || e->m_bShooting) return true;
    return false;
}

bool anyElementBouncing() {
    for (const CBoxSprite* e : dc()->getElements())
        if (e->m_bBouncing) return true;
    return false;
}

// Only the list is emptied here. From then on alive reports false for a piece until it is listed
// again.
void clearElements() { dc()->getElements().clear(); }
void clearPickedColours() { dc()->m_pickedColours.clear(); }
eng::Vec2 origin() { return dc()->m_origin; }

int control(int column) {
    CDataCenter* d = dc();
    switch (column) {
        case 2: return d->m_nHintFrames;
        case 4: return d->m_nLevelCount;
        case 5: return d->m_nFullLives;
        case 9: return d->m_nEnergyMax;
        case 10: return d->m_nEnergyBase;
        case 11: return d->m_nEnergyPerCombo;
        case 12: return d->m_nEnergyParticles;
        case 16: return d->m_nOctopusHp;
        case 17: return d->m_nBaseScore;
        case 18: return d->m_nBonusPerMove;
        default: break;
    }
    // Columns 19 to 24 map to combo entries 0 to 5 and columns 26 to 30 to booster entries 0 to 4,
    // so column 21 reads m_comboBonus[2] and column 28 reads m_boosterEnergy[2]. Column 25 belongs
    // to neither range and gives 0, like any other column not handled here.
    if (column >= 19 && column <= 24) return d->m_comboBonus[column - 19];
    if (column >= 26 && column <= 30) return d->m_boosterEnergy[column - 26];
    return 0;
}

int hintDelayFrames() { return std::max(1, dc()->m_nHintFrames); }
int configuredEnergyMax() { return dc()->m_nEnergyMax; }
// Reads the level's own maximum, not the configured one. The setter stores its argument unchanged,
// and the lower bound of 1 applied here keeps a result of zero or less from reaching callers.
int effectiveEnergyMax() { return std::max(1, dc()->m_nEnergyMaxLevel); }
void setEffectiveEnergyMax(int max) { dc()->m_nEnergyMaxLevel = max; }
int levelCount() { return dc()->m_nLevelCount; }

int levelMode() { return CFileManager::sharedFileManager()->m_nLevelMode; }

void starThresholds(int out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = CFileManager::sharedFileManager()->m_starScore[k];
}

bool beforeToolSelected(int slot) {
    if (slot < 0 || slot > 3) return false;
    return CFileManager::sharedFileManager()->m_beforeTools[slot] != 0;
}

int dazhaoThirdColumn(int row) {
    // Rows count from 1 while the list counts from 0: row 1 reads info[0], and row 0 or a row past
    // the end gives 0.
    const auto& info = CFileManager::sharedFileManager()->m_dazhaoInfo;
    if (row < 1 || row > int(info.size())) return 0;
    return info[row - 1].v2;
}

CGameMap* map() { return dc()->m_pGameMap; }
void setMap(CGameMap* m) { dc()->m_pGameMap = m; }
CBossNode* boss() { return dc()->m_pBoss; }
CGuaiShouNode* monster() { return dc()->m_pMonster; }
void setMonster(CGuaiShouNode* m) { dc()->m_pMonster = m; }
RoleNode* witch() { return dc()->m_pRole; }
void setWitch(RoleNode* w) { dc()->m_pRole = w; }
JarNode* jar() { return dc()->m_pJar; }
void setJar(JarNode* j) { dc()->m_pJar = j; }
CParticleNode* particles() { return dc()->m_pParticlePool; }
void setParticles(CParticleNode* pool) { dc()->m_pParticlePool = pool; }

void setLayers(const Layers& l) {
    CDataCenter* d = dc();
    d->m_pBackBatch = l.back;
    d->m_pDazhaoBatch = l.dazhao;
    d->m_pEdgeBatch = l.edge;
    d->m_pBlockBatch = l.block;
    d->m_pBoxBatch = l.box;
    d->m_pArmatureLayer = l.armatureLayer;
    // The same node goes into both particle fields, so they have to be changed together.
    d->m_pParticleLayer = l.particleLayer;
    d->m_pParticleNode = l.particleLayer;
}

}  // namespace PlayContext

namespace PlayBoard {

int style(const CBoxSprite* p) { return p ? p->m_nStyle : 0; }
int colour(const CBoxSprite* p) { return p ? p->m_nValue : 0; }
int row(const CBoxSprite* p) { return p ? p->m_nRow : 0; }
int col(const CBoxSprite* p) { return p ? p->m_nCol : 0; }
eng::Vec2 position(const CBoxSprite* p) {
    if (!p) return {};
    // A piece's own position is relative to its parent, so it is converted to world space; without
    // a parent it is returned as stored.
    return p->getParent() ? p->getParent()->convertToWorldSpace(p->getPosition()) : p->getPosition();
}
int layerValue(CGameRect* cell, int layer) {
    if (!cell || layer < 0 || layer >= LAYER_COUNT) return 0;
    return cell->m_layer[layer];
}
CBoxSprite* piece(CGameRect* cell) { return cell ? cell->getBoxSprite(LAYER_BOX) : nullptr; }
int row(CGameRect* cell) { return cell ? cell->m_nRow : 0; }
int col(CGameRect* cell) { return cell ? cell->m_nCol : 0; }
void markAreaHit(CGameRect* cell) {
    if (cell) cell->m_bAreaHit = 1;
}

void putElement(CGameRect* cell, int layer, int value, bool replacePiece) {
    if (!cell) return;
    if (replacePiece) {
        if (CBoxSprite* p = cell->getBoxSprite(LAYER_BOX)) {
            // The cell lets go of the piece before the piece is removed, so the cell no longer
            // refers to it while removeElement runs.
            cell->setBoxSpriteNull(LAYER_BOX);
            p->removeElement();
        }
    }
    cell->changeRect(layer, value);
    if (layer == LAYER_BLOCK && value == BLOCK_LONGJUANFENG)
        if (CBoxSprite* t = cell->getBoxSprite(LAYER_BLOCK)) t->longjuanfeng(false);
}

// Needs a non-null piece. Starting and stopping the hint both go through here, so the pulse is
// stopped and the scale reset on the node chosen by the same rule.
eng::Node* hintNode(CBoxSprite* p) { return p->m_pEffectNode ? p->m_pEffectNode : p; }

bool alive(const CBoxSprite* p) {
    if (!p) return false;
    const auto& list = dc()->getElements();
    // The piece itself is read before the list is searched, so the pointer must still refer to an
    // existing object; a caller that keeps one over time has to hold it with retain.
    return !p->isRemoved() && std::find(list.begin(), list.end(), p) != list.end();
}
void retain(CBoxSprite* p) {
    if (p) p->retain();
}
void release(CBoxSprite* p) {
    if (p) p->release();
}

void setLastMove(CGameMap* map, CBoxSprite* first, CBoxSprite* second) {
    // Clearing first leaves exactly one pair, first piece then second. Both pieces and the map
    // must be non-null.
    map->m_lastMoveVec.clear();
    map->m_lastMoveVec.emplace_back(first->m_nRow, first->m_nCol);
    map->m_lastMoveVec.emplace_back(second->m_nRow, second->m_nCol);
}
void clearTornadoHit(CGameMap* map) { map->m_bTornadoHit = false; }
// The hammer's blow must not count as a hit that keeps the tornado still.
void clearTornadoStay(CGameMap* map) { map->m_bTornadoHit = false; }
bool tornadoHit(CGameMap* map) { return map->m_bTornadoHit; }
int landValue(CGameMap* map, int r, int c) {
    // Both indices run from 0 to 10. Outside that range the answer is 0, so the neighbours of an
    // edge cell, such as row -1, can be asked for without a check.
    if (r < 0 || r > 10 || c < 0 || c > 10) return 0;
    return map->m_landArr[r][c];
}

}  // namespace PlayBoard
