/*
 * Steps armature animations and particle systems frame by frame in a test scene and checks when
 * they report progress and when they end. A test creates a node, adds it to the fixture's scene
 * and moves time on with frames(n), so an expected time becomes a count of frames at 60 per
 * second. What the callbacks report is collected in locals and compared afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/support/LogCapture.h"

class EffectRuntimeTest : public uitest::UiTest {};

TEST_F(EffectRuntimeTest, OneShotArmatureMovementCompletesOnTime) {
    eng::Armature* a = eng::Armature::create("bingbp");
    ASSERT_NE(a, nullptr);
    scene->addChild(a);
    std::vector<std::pair<int, int>> events;  // (type, frame)
    int frame = 0;
    a->getAnimation()->setMovementEventCallFunc([&](eng::Armature*, eng::MovementEventType t, const std::string& id) {
        EXPECT_EQ(id, "break");
        events.push_back({t, frame});
    });
    a->getAnimation()->playWithIndex(0);
    // The callback captures this loop variable by reference, so an event raised inside frames(1)
    // is stamped with the step that raised it.
    for (frame = 1; frame <= 90; ++frame) frames(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, eng::START);
    EXPECT_EQ(events[1].first, eng::COMPLETE);
    EXPECT_NEAR(events[1].second, 30, 1);  // a 0.5 s movement at 60 frames per second
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

TEST_F(EffectRuntimeTest, LoopingMovementReportsEachWrapAndPlaysByName) {
    eng::Armature* a = eng::Armature::create("zhangyu");
    ASSERT_NE(a, nullptr);
    scene->addChild(a);
    int loops = 0, completes = 0;
    a->getAnimation()->setMovementEventCallFunc([&](eng::Armature*, eng::MovementEventType t, const std::string&) {
        if (t == eng::LOOP_COMPLETE) ++loops;
        if (t == eng::COMPLETE) ++completes;
    });
    a->getAnimation()->play("idle");
    frames(150);  // 2.5 loops of 1 s
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(completes, 0);
    a->getAnimation()->setSpeedScale(2.f);
    // The movement stands at 2.5 loops; one second at double speed brings it to 4.5, past the ends
    // of loops 3 and 4.
    frames(60);  // two more loops at double speed
    EXPECT_EQ(loops, 4);
}

TEST_F(EffectRuntimeTest, MissingArmatureIsNullAndLoggedOnce) {
    testsupport::LogCapture log(eng::LogLevel::Debug);
    EXPECT_EQ(eng::Armature::create("nosuch"), nullptr);
    EXPECT_EQ(eng::Armature::create("nosuch"), nullptr);
    EXPECT_EQ(log.count("nosuch"), 1);
}

TEST_F(EffectRuntimeTest, BurstParticlesEmitThenRemoveThemselves) {
    eng::ParticleDefinition def;
    def.maxParticles = 50;
    def.duration = 0.3f;
    def.emissionRate = 100.f;
    def.life = 0.5f;
    def.speed = 100.f;
    eng::ParticleSystem* ps = eng::ParticleSystem::createWithDefinition(&def);
    ASSERT_NE(ps, nullptr);
    scene->addChild(ps);
    // Keeps ps valid for the checks below, after the system has removed itself from the scene.
    ps->retain();
    // 0.2 s at 100 particles per second gives about 20, under the limit of 50 and too early for a
    // particle to have died.
    frames(12);
    EXPECT_GT(ps->getParticleCount(), 10);
    EXPECT_TRUE(ps->isActive());
    frames(40);  // emission over at 0.3 s, the last particles live 0.5 s more
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    ps->release();
}
