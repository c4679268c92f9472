// What the board reports to the level that plays it: score changes, pieces
// that count toward a target, hits on enemies, and the few big animations the
// level draws itself. Every call has a do-nothing default so the board runs
// without a level around it (tests, tools).
#pragma once

#include "engine/base/Types.h"

namespace eng {
class Node;
}

class CBoardListener {
public:
    virtual ~CBoardListener() = default;

    virtual void updateGameScore() {}
    // An element that counts toward the level target (value 1-6 a colour,
    // 7 a stone, 8 floor ice) starts its flight to the target display.
    virtual void createAimBox(int layer, int value, eng::Vec2 point, int row, int col) {
        (void)layer;
        (void)value;
        (void)point;
        (void)row;
        (void)col;
    }
    // A cleared piece of a colour that hurts the boss.
    virtual void createHurtBox(int layer, int colour, eng::Vec2 point) {
        (void)layer;
        (void)colour;
        (void)point;
    }
    virtual void createXiaoXingxing(eng::Vec2 point) { (void)point; }
    virtual void quanxiaodonghua(eng::Vec2 point) { (void)point; }

    // Enemies (boss levels, monster levels).
    virtual bool bossCanBeHurtBy(int colour) {
        (void)colour;
        return false;
    }
    // A hit on a monster cell; the monster takes it only when it stands there.
    virtual void monsterHitAt(int row, int col, float delay) {
        (void)row;
        (void)col;
        (void)delay;
    }

    // The end of a flight to the target display (moveArc / moveArc1).
    virtual void jarChangeState(int state) { (void)state; }
    virtual void updateAimDisplay() {}

    // Particle effects are handed to the level's particle pool with a lifetime.
    virtual void addToParticlePool(eng::Node* particle, int frames) {
        (void)particle;
        (void)frames;
    }
};
