// The arc flight to the boss, the screen shake and the particle pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "play/ArcPath.h"
#include "play/CParticleNode.h"
#include "play/ShakeAction.h"
#include "tests/support/HeadlessTest.h"

namespace {

// Runs ArcPath, ShakeAction and CParticleNode frame by frame and checks where they leave their
// targets. The ArcPath tests need no scene: they build a path and call step() until it returns
// true. The MotionTest cases act on nodes in the fixture's scene and move time on with frames().
// The fixed seed makes whatever draws on the shared random source repeat from run to run.
class MotionTest : public testsupport::HeadlessTest {
protected:
    void setUpTest() override {
        HeadlessTest::setUpTest();
        eng::Random::getInstance()->seed(7);
    }
};

// Signed distance of p from the line start→target: positive on its right.
float sideOf(eng::Vec2 s, eng::Vec2 t, eng::Vec2 p) {
    const eng::Vec2 d = t - s, q = p - s;
    return d.x * q.y - d.y * q.x < 0 ? 1.f : -1.f;
}

}  // namespace

TEST(ArcPath, StartsAtThePieceEndsAtTheBossAndBulgesToItsSide) {
    const eng::Vec2 boss(360, 1060);
    const eng::Vec2 starts[] = {{100, 300}, {600, 300}, {360, 200}, {300, 900}};
    for (eng::Vec2 s : starts) {
        for (bool right : {true, false}) {
            ArcPath p = ArcPath::make(right, s, boss, 3, 2);
            EXPECT_NEAR(p.position().x, s.x, 0.01f);
            EXPECT_NEAR(p.position().y, s.y, 0.01f);
            int frames = 0;
            bool sideOk = true;
            // frames counts only the steps that returned false; the limit of 1000 turns an endless
            // flight into a failure.
            while (!p.step() && frames < 1000) {
                ++frames;
                if (frames == 5) sideOk = sideOf(s, boss, p.position()) == (right ? 1.f : -1.f);
            }
            EXPECT_LT(frames, 1000);
            EXPECT_NEAR(p.position().x, boss.x, 0.05f) << s.x << "," << s.y << " right=" << right;
            EXPECT_NEAR(p.position().y, boss.y, 0.05f);
            EXPECT_TRUE(sideOk) << s.x << "," << s.y << " right=" << right;
            EXPECT_FALSE(p.step());  // a finished flight stays finished
        }
    }
}

TEST(ArcPath, SpeedGrowsWithDistanceFromTheTopCentre) {
    EXPECT_FLOAT_EQ(ArcPath::initialSpeed(1, 5), 4.0f);
    EXPECT_FLOAT_EQ(ArcPath::initialSpeed(9, 1), 4.4f - 0.2f * 14.f);
    ArcPath p = ArcPath::make(true, {100, 300}, {360, 1060}, 1, 5);
    const float before = p.angle;
    p.step();
    // The first step already adds 0.15 to the starting speed of 4.0, and a right-hand flight
    // lowers its angle.
    EXPECT_NEAR(before - p.angle, 4.0f + 0.15f, 1e-4);
}

TEST(ArcPath, AnAngleLandingExactlyOnItsEndRunsOneMoreFrame) {
    ArcPath p = ArcPath::make(false, {100, 300}, {360, 1060}, 1, 5);
    p.angle = 0.f;
    p.endAngle = 10.f;
    p.speed = 0.f;
    p.acceleration = 10.f;  // the first step lands exactly on the end
    EXPECT_FALSE(p.step());
    // Speed goes from 0 to 10 before the angle moves, so 0 + 10 equals the end. Equality does not
    // finish the flight; the next step passes the end and does.
    EXPECT_FLOAT_EQ(p.angle, p.endAngle);
    EXPECT_TRUE(p.step());
}

TEST_F(MotionTest, ShakeStoppedEarlyPutsTheTargetBackExactly) {
    eng::Node* n = eng::Node::create();
    n->setPosition(123.5f, 456.25f);
    scene->addChild(n);
    n->runAction(ShakeAction::create(1.f, 10.f));
    frames(20);
    const eng::Vec2 mid = n->getPosition();
    EXPECT_LE(std::fabs(mid.x - 123.5f), 10.f);
    EXPECT_LE(std::fabs(mid.y - 456.25f), 10.f);
    // This shake never reaches its own end, so stopping must restore the position. Otherwise the
    // next shake would take a shifted point as its base.
    n->stopAllActions();
    EXPECT_EQ(n->getPosition(), eng::Vec2(123.5f, 456.25f));
    n->runAction(ShakeAction::create(0.5f, 5.f));
    frames(40);  // runs to its end
    EXPECT_EQ(n->getPosition(), eng::Vec2(123.5f, 456.25f));
}

TEST_F(MotionTest, ParticlePoolRemovesEachSystemAfterItsLifetime) {
    CParticleNode* pool = CParticleNode::create();
    scene->addChild(pool);
    eng::Node* shortLived = eng::Node::create();
    eng::Node* longLived = eng::Node::create();
    scene->addChild(shortLived);
    scene->addChild(longLived);
    // Held here so they can be looked at after the pool has let them go.
    shortLived->retain();
    longLived->retain();
    pool->pushEmitter(3, shortLived);
    pool->pushEmitter(120, longLived);
    pool->pushEmitter(0, longLived);  // no lifetime: ignored
    pool->pushEmitter(10, nullptr);   // no system: ignored
    EXPECT_EQ(pool->size(), 2u);
    frames(2);
    EXPECT_EQ(shortLived->getParent(), scene);
    frames(1);
    EXPECT_EQ(shortLived->getParent(), nullptr);
    EXPECT_EQ(pool->size(), 1u);
    frames(116);
    // 2 + 1 + 116 = 119 frames have run, one short of the lifetime of 120.
    EXPECT_EQ(longLived->getParent(), scene);
    frames(1);
    EXPECT_EQ(longLived->getParent(), nullptr);
    EXPECT_EQ(pool->size(), 0u);
    shortLived->release();
    longLived->release();
}
