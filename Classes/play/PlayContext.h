// The level context the play controller shares with the board: turn phases,
// element flags, tuning values, enemy slots. All of it lives in the board's
// shared context; this is the one place that knows where.
#pragma once

#include "engine/base/Types.h"

class CGameMap;
class CGameRect;
class CBoxSprite;
class CBossNode;
class CGuaiShouNode;
class RoleNode;
class JarNode;
class CParticleNode;
namespace eng {
class Node;
class SpriteBatchNode;
}  // namespace eng

namespace PlayContext {

int phase();
void setPhase(int phase);
int pendingPhase();
void setPendingPhase(int phase);

bool rage();
void setRage(bool on);

// Any live element busy or shooting a rainbow shot.
bool anyElementBusy();
// Any live element still in its landing bounce.
bool anyElementBouncing();
void clearElements();
void clearPickedColours();
eng::Vec2 origin();

// Cells of row 0 of the game-control table.
int control(int column);
int hintDelayFrames();
int configuredEnergyMax();
int effectiveEnergyMax();
void setEffectiveEnergyMax(int max);
int levelCount();

int levelMode();
void starThresholds(int out[3]);
bool beforeToolSelected(int slot);
int dazhaoThirdColumn(int row);  // row 1-based; 0 when absent

CGameMap* map();
void setMap(CGameMap* map);
CBossNode* boss();
CGuaiShouNode* monster();
void setMonster(CGuaiShouNode* monster);
RoleNode* witch();
void setWitch(RoleNode* witch);
JarNode* jar();
void setJar(JarNode* jar);
CParticleNode* particles();
void setParticles(CParticleNode* pool);

// The shared board layers built when the level layer enters the scene.
struct Layers {
    eng::Node* back = nullptr;
    eng::Node* dazhao = nullptr;
    eng::Node* edge = nullptr;
    eng::Node* block = nullptr;
    eng::Node* box = nullptr;
    eng::Node* armatureLayer = nullptr;
    eng::Node* particleLayer = nullptr;
};
void setLayers(const Layers& layers);

}  // namespace PlayContext

// Reading and marking board pieces and cells without knowing their layout.
namespace PlayBoard {
int style(const CBoxSprite* piece);
int colour(const CBoxSprite* piece);  // the code the piece shows
int row(const CBoxSprite* piece);
int col(const CBoxSprite* piece);
eng::Vec2 position(const CBoxSprite* piece);
int layerValue(CGameRect* cell, int layer);
CBoxSprite* piece(CGameRect* cell);  // the element of the piece layer
int row(CGameRect* cell);
int col(CGameRect* cell);
void markAreaHit(CGameRect* cell);
// Puts an element of (layer, value) on the cell; with replacePiece the
// piece there is removed first without its death animation.
void putElement(CGameRect* cell, int layer, int value, bool replacePiece);
// The node the hint pulses: the piece's glow when it has one.
eng::Node* hintNode(CBoxSprite* piece);
// Whether the piece is still a live element of the board.
bool alive(const CBoxSprite* piece);
void retain(CBoxSprite* piece);
void release(CBoxSprite* piece);
void setLastMove(CGameMap* map, CBoxSprite* first, CBoxSprite* second);
void clearTornadoHit(CGameMap* map);
void clearTornadoStay(CGameMap* map);
bool tornadoHit(CGameMap* map);
int landValue(CGameMap* map, int row, int col);
}  // namespace PlayBoard
