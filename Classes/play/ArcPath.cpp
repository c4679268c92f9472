/*
 * Works out a 160° circular flight between two points and walks it frame by frame. make() fixes
 * the circle, both end angles and the opening speed; step() then moves the angle, and position()
 * turns it into a point. The angle is measured differently for each pairing of side and horizontal
 * direction, so make() and position() must change together.
 */
#include "play/ArcPath.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180.f; }
float deg(float r) { return r * 180.f / kPi; }
}  // namespace

// Each row, and each column away from column 5, takes off 0.2° per frame: row 3, column 7 gives
// 4.4 - 0.2 * 6 = 3.2.
float ArcPath::initialSpeed(int row, int col) { return 4.4f - 0.2f * float(row + std::abs(col - 5) + 1); }

ArcPath ArcPath::make(bool rightHand, eng::Vec2 s, eng::Vec2 t, int row, int col) {
    ArcPath p;
    p.right = rightHand;
    p.start = s;
    p.target = t;
    p.speed = initialSpeed(row, col);
    // The chord spans 160° of the circle, so half of it is R·cos 10°.
    p.radius = s.distance(t) / 2.f / std::cos(rad(10.f));
    const float dx = t.x - s.x;
    const float dy = t.y - s.y;
    p.dxNonNegative = dx >= 0.f;
    if (p.dxNonNegative) {
        const float base = deg(std::atan2(dy, dx));
        // Seen from the start, the centre lies 10° off the chord: a triangle with equal sides and
        // 160° between them has 10° at its other corners.
        const float a = rightHand ? base + 10.f : base - 10.f;
        p.centre = s + eng::Vec2(std::cos(rad(a)), std::sin(rad(a))) * p.radius;
        if (rightHand) {
            p.angle = 180.f - a;
            p.endAngle = 20.f - a;
        } else {
            p.angle = -a;
            p.endAngle = 160.f - a;
        }
    } else {
        // Negating dx mirrors the picture, which keeps base within ±90° for leftward flights too.
        const float base = deg(std::atan2(dy, -dx));
        const float a = rightHand ? base - 10.f : base + 10.f;
        p.centre = eng::Vec2(s.x - p.radius * std::cos(rad(a)), s.y + p.radius * std::sin(rad(a)));
        if (rightHand) {
            p.angle = a;
            p.endAngle = a - 160.f;
        } else {
            p.angle = a - 180.f;
            p.endAngle = a - 20.f;
        }
    }
    return p;
}

eng::Vec2 ArcPath::position() const {
    const float th = rad(angle);
    const float R = radius;
    if (dxNonNegative) {
        if (right) {
            const float u = rad(180.f) - th;
            return centre - eng::Vec2(std::cos(u), std::sin(u)) * R;
        }
        return centre + eng::Vec2(-std::cos(th), std::sin(th)) * R;
    }
    if (right) return centre + eng::Vec2(std::cos(th), -std::sin(th)) * R;
    const float u = rad(180.f) - th;
    return centre + eng::Vec2(std::cos(u), std::sin(u)) * R;
}

bool ArcPath::step() {
    if (finished) return false;
    speed += acceleration;
    // Right-hand arcs run clockwise (angle falling), left-hand ones
    // counter-clockwise.
    if (right) {
        angle -= speed;
        // Clamping makes the last frame land on the target, not past it. Starting at 3.2, the 160°
        // take 30 frames.
        if (angle < endAngle) {
            angle = endAngle;
            finished = true;
        }
    } else {
        angle += speed;
        if (angle > endAngle) {
            angle = endAngle;
            finished = true;
        }
    }
    return finished;
}
