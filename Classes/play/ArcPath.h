// The circular arc a hit travels on from a cleared piece to the boss: 160° of
// a circle through both points, bulging right or left, walked with a speed
// in degrees per frame that grows every frame.
#pragma once

#include "engine/base/Types.h"

struct ArcPath {
    bool right = true;
    eng::Vec2 start;
    eng::Vec2 target;
    eng::Vec2 centre;
    float radius = 0.f;
    float angle = 0.f;  // current angle, degrees
    float endAngle = 0.f;
    float speed = 0.f;  // degrees per frame
    float acceleration = 0.15f;
    bool dxNonNegative = true;
    bool finished = false;

    // row/col: the board cell of the cleared piece (speed grows with the
    // distance from the board's top centre).
    static ArcPath make(bool rightHand, eng::Vec2 start, eng::Vec2 target, int row, int col);
    static float initialSpeed(int row, int col);

    eng::Vec2 position() const;
    // One frame: returns true on the frame the flight ends.
    bool step();
};
