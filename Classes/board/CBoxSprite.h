// One element of the board: a piece, a blocker, an ice layer or a decoration,
// shown by one tile of the element atlas. It carries the board state the
// rules read (layer, value, cell, style and the busy/shooting/bouncing
// flags) and knows its own motions, death and special looks.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/base/Types.h"
#include "engine/sprite/Sprite.h"

class CGameMap;
class CGameRect;

// Elements are sprites of the board's batch node. The board's rules use only
// what a node has (position, scale, visibility, actions, the frame step), so
// the model runs the same with or without the atlas: without a texture the
// element is a sprite that draws nothing.
using CBoxSpriteBase = eng::Sprite;

class CBoxSprite : public CBoxSpriteBase {
public:
    static CBoxSprite* createWithTexture(int layer, int code, int row, int col);
    ~CBoxSprite() override;

    // Atlas tile of a layer and code (before the 51-99 reduction).
    static eng::Rect tileFor(int layer, int code);
    const eng::Rect& getTile() const { return m_tile; }
    // Changes the shown code of a piece in place (colour, rage look).
    void setCode(int code);

    // Death, started by a hit: busy at once, the death after the delay.
    void dieAfter(float delay);
    void die();
    void caihongDie();
    // Leaves the board: effect node, element list and scene; not busy.
    void removeElement();

    void runAnimation(int style);
    void moveArc(eng::Vec2 point);
    void moveArc1(eng::Vec2 point);

    // Motions.
    void moveGravity(std::vector<eng::Vec2> path);
    void move(eng::Vec2 point);
    void moveRound(eng::Vec2 point);

    // Rainbow shot (started by die() of a rainbow or by a combination).
    void startShot(CBoxSprite* target);

    // Octopus.
    void zhangyuWaitTimeToDie(float delay);
    void zhangyuHurt();
    void zhangyudie();
    void zhangyuAttack();
    void changeZhangyu(int rotation);
    // Tornado.
    void longjuanfeng(bool grow);
    // Black and grey pieces.
    void heiseWaitTimeToDie(float delay);
    void heisesiwang();
    void huiseWaitTimeToDie(int colour, float delay);
    void huisesiwang(int colour);
    // Rage look on and off.
    void changeBaonu();
    void changeputong();

    void update(float dt) override;

    // Line and bomb effects at a point (also fired by combinations).
    static void playLineEffect(bool column, int colour, eng::Vec2 at);
    static void playBombEffectAt(int colour, eng::Vec2 at, bool withBurstSound);
    static void playBurstSound(int colour);

    bool isSpecial() const { return m_nStyle >= 2; }
    bool isRemoved() const { return m_bRemoved; }
    uint32_t serial() const { return m_nSerial; }
    bool isFalling() const { return m_motion == Motion::Fall || m_motion == Motion::Bounce; }

    int m_nLayer = 0;
    int m_nValue = 0;
    int m_nRow = 0;
    int m_nCol = 0;
    int m_nStyle = BOX_STYLE_NORMAL;
    bool m_bBusy = false;
    bool m_bShooting = false;
    bool m_bBouncing = false;
    bool m_bClaimed = false;
    bool m_bNoAreaEffect = false;
    bool m_bReplaced = false;
    bool m_bBurstStarted = false;
    eng::Node* m_pEffectNode = nullptr;  // glow, rainbow bubble or octopus armature (a child of an effect layer)

    // Octopus.
    int m_nHp = 0;
    int m_nTurn = 0;
    int m_nRotation = 0;
    eng::Node* m_pHpLabel = nullptr;

    // Rainbow shot. The target is retained while it is referenced.
    CBoxSprite* m_pRainbowTarget = nullptr;

    // Fall constants, per frame.
    float m_fGravity = 0.6f;
    float m_fDamping = 0.7f;
    float m_fSwapTime = 0.2f;
    float m_fSpeedLimit = -18.0f;

    // Fall state (exposed for tests and the bench).
    std::vector<eng::Vec2> m_path;
    size_t m_nWaypoint = 0;
    float m_fVx = 0.f;
    float m_fVy = 0.f;
    bool m_bLanded = false;
    int m_nBounces = 0;
    eng::Vec2 m_prevPos;

private:
    enum class Motion { None, Fall, Bounce, Round };

    CBoxSprite();
    bool initElement(int layer, int code, int row, int col);
    void setEffectNode(eng::Node* node);
    void removeEffectNode();
    void updateFallVisibility();
    void stepFall();
    void stepBounce();
    void stepRound();
    void land();
    void addScore();
    void reportColourTarget(int colour);
    void finishShot();
    void setRainbowTarget(CBoxSprite* target);
    void shootAt(CBoxSprite* piece, int targetColour, int targetStyle);
    void playBurst(eng::Color3B tint);
    void syncEffectNode();
    void ensureUpdate();
    eng::Vec2 cellCentre() const;

    eng::Rect m_tile;
    uint32_t m_nSerial = 0;
    bool m_bRemoved = false;
    bool m_bSecondDeath = false;
    bool m_bShotStarted = false;
    bool m_bOctopusDying = false;
    bool m_bUpdating = false;
    Motion m_motion = Motion::None;
    float m_fTargetY = 0.f;
    // Arc of the reshuffle.
    eng::Vec2 m_roundCentre;
    float m_fRoundRadius = 0.f;
    float m_fRoundAngle = 0.f;
    float m_fRoundEnd = 0.f;
    float m_fRoundStep = 0.f;
    eng::Vec2 m_roundPoint;
};
