/*
 * Checks the helpers that build skeleton, particle and armature effects from a name or a file. The
 * tests ask for the same resource twice to see that parsed data is shared while the nodes are new,
 * ask for missing ones to see what the caller gets back, and step frames to see effects end, call
 * back and leave the scene. The linkers fill the same caches ahead of time, one list entry per
 * step, and later creation picks up what they stored.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "anim/AniPlayer.h"
#include "effects/CacheHelper.h"
#include "effects/GameBoardEffects.h"
#include "effects/SoundTimeline.h"
#include "effects/SpArmature.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/DataCache.h"
#include "models/armature/ArmatureLinker.h"
#include "models/particle/ParticleLinker.h"
#include "tests/support/LogCapture.h"

using namespace KITE_GAME_LIB;

class EffectsCacheTest : public uitest::UiTest {};

TEST_F(EffectsCacheTest, ShowOnceEffectLeavesTheSceneWhenItsAnimationEnds) {
    eng::SkeletonAnimation* fx = createShowOnceSpineEffect("effects", "boom");  // 0.6 s
    ASSERT_NE(fx, nullptr);
    scene->addChild(fx);
    // The effect drops out of the scene by itself, so the test holds its own reference to be able
    // to read getParent() afterwards.
    fx->retain();
    // 35 frames are 0.583 s, just short of the 0.6 s animation; the two frames after that bring it
    // to 0.617 s, just past the end.
    frames(35);
    EXPECT_EQ(fx->getParent(), scene);
    frames(2);
    EXPECT_EQ(fx->getParent(), nullptr);
    fx->release();
}

TEST_F(EffectsCacheTest, OpeningThenNormalLoopsOnTheSameTrack) {
    eng::SkeletonAnimation* fx = createOpToNormalSpineEffect("lanzi", 0, 1);
    ASSERT_NE(fx, nullptr);
    scene->addChild(fx);
    frames(40);  // the 0.6 s opening is over
    ASSERT_NE(fx->getCurrent(0), nullptr);
    EXPECT_EQ(fx->getCurrent(0)->animation->name, "normal");
    EXPECT_TRUE(fx->getCurrent(0)->loop);
}

TEST_F(EffectsCacheTest, SkeletonDataIsSharedAndItsSoundTrackPlays) {
    EXPECT_EQ(getSpineData("effects"), getSpineData("effects"));
    std::vector<int> heard;
    SoundTimeline::setPlayer([&](int s) { heard.push_back(s); });
    eng::SkeletonAnimation* fx = createSpineEffect("effects", "boom", false);
    ASSERT_NE(fx, nullptr);
    scene->addChild(fx);
    // 10 frames are about 0.17 s, enough to pass the sound at 0.05 s.
    frames(10);
    // The player is static and its lambda refers to the local vector, so it has to be taken out
    // before this test returns.
    SoundTimeline::setPlayer(nullptr);
    EXPECT_EQ(heard, std::vector<int>{0});  // the burst's sound at 0.05 s
}

TEST_F(EffectsCacheTest, MissingEffectsGiveNullWithOneLogLine) {
    testsupport::LogCapture log(eng::LogLevel::Debug);
    EXPECT_EQ(createSpineEffect("nothere", 0, true), nullptr);
    // Asks for another animation index of the same missing skeleton: the failure is remembered by
    // name, so this call adds no log line.
    EXPECT_EQ(createSpineEffect("nothere", 1, true), nullptr);
    EXPECT_EQ(createParticleEffect("lizi/nothere.plist"), nullptr);
    EXPECT_EQ(createParticleEffect("lizi/nothere.plist"), nullptr);
    // Four failed calls for two different resources, one skeleton and one particle file, make two
    // lines.
    EXPECT_EQ(log.count("nothere"), 2);
}

TEST_F(EffectsCacheTest, ParticleFileIsParsedOnceAndEverySystemIsFresh) {
    eng::ParticleSystem* a = createParticleEffect("lizi/guang.plist");
    eng::ParticleSystem* b = createParticleEffect("lizi/guang.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Two separate systems point at one definition, so a change made through one of them would
    // show in the other.
    EXPECT_EQ(a->getDefinition(), b->getDefinition());
    EXPECT_NE(a->getDefinition()->texture, nullptr);
    for (const char* file : {"lizi/leaf.plist", "lizi/star.plist"}) {  // plain and gzip'd pictures in the file
        eng::ParticleSystem* embedded = createParticleEffect(file);
        ASSERT_NE(embedded, nullptr) << file;
        ASSERT_NE(embedded->getDefinition()->texture, nullptr) << file;
        // The width shows that the picture inside the file was decoded, which a non-null texture
        // alone would not prove.
        EXPECT_EQ(embedded->getDefinition()->texture->getPixelsWide(), 32) << file;
    }
}

TEST_F(EffectsCacheTest, BoardEffectsPlayTheRealLooksAndAlwaysCallBack) {
    GameBoardEffects* fx = GameBoardEffects::getInstance();
    int ended = 0, missingEnded = 0;
    eng::Node* a = fx->playArmature("bingbp", 0, scene, {100, 100}, 0, false, [&] { ++ended; });
    EXPECT_NE(dynamic_cast<eng::Armature*>(a), nullptr);
    // A missing armature still gives a node and still runs the end callback, so game code waiting
    // for the effect to finish does not hang.
    eng::Node* stand = fx->playArmature("nosucharmature", 0, scene, {100, 100}, 0, false, [&] { ++missingEnded; });
    EXPECT_NE(stand, nullptr);
    eng::Node* burst = fx->playBurst(scene, {50, 50}, eng::Color3B(255, 0, 0));
    EXPECT_NE(dynamic_cast<AniPlayer*>(burst), nullptr);
    // The burst removes itself when it ends; this reference keeps it readable for the parent
    // check.
    burst->retain();
    // 40 frames are 0.67 s, longer than the 0.5 s movement of bingbp.
    frames(40);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(missingEnded, 1);
    EXPECT_EQ(burst->getParent(), nullptr) << "the burst plays once and leaves";
    burst->release();
    EXPECT_NEAR(fx->particleDuration("lizi/boom1.plist"), 0.3f + 0.5f + 0.15f, 1e-4f);
}

TEST_F(EffectsCacheTest, LinkerStepsLoadTheirListedFilesOnce) {
    eng::ValueMap particleEntry{{"file", eng::Value("lizi/star.plist")}};
    eng::ValueMap particles{{"particles", eng::Value(eng::ValueVector{eng::Value(particleEntry)})}};
    // Works on a copy, so the test's list is put into a local object and not into the shared
    // instance.
    ParticleLinker linker = *ParticleLinker::getInstance();
    linker.initWithDictionary(particles);
    ASSERT_EQ(linker.getStepCount(), 1);
    linker.stepNext(0);
    linker.stepNext(5);  // beyond the list: nothing
    eng::ParticleDefinition* def = DataCache::getInstance()->particleModels["lizi/star.plist"];
    ASSERT_NE(def, nullptr);
    // The new system must use the very definition the step stored; otherwise loading ahead would
    // not save the later parse.
    EXPECT_EQ(createParticleEffect("lizi/star.plist")->getDefinition(), def);

    eng::ValueMap armatureEntry{{"file", eng::Value("animation_1/youwin.csb")}};
    eng::ValueMap armatures{{"armature", eng::Value(eng::ValueVector{eng::Value(armatureEntry)})}};
    ArmatureLinker arm = *ArmatureLinker::getInstance();
    arm.initWithDictionary(armatures);
    arm.stepNext(0);
    // The data is found under the file's name without folder or extension.
    EXPECT_NE(eng::ArmatureDataManager::getInstance()->getArmatureData("youwin"), nullptr);
}

TEST_F(EffectsCacheTest, GlowHoldsOneLoopingAnimationAtItsScale) {
    eng::Node* glow = GameBoardEffects::getInstance()->createGlow("Boom", "", 2, 1.2f);
    auto* sp = dynamic_cast<SpArmature*>(glow);
    ASSERT_NE(sp, nullptr);
    // The scale belongs to the animation inside the node, so it is read there and not from the
    // glow node itself.
    EXPECT_FLOAT_EQ(sp->getAnimation()->getScale(), 1.2f);
    EXPECT_TRUE(sp->getAnimation()->getCurrent(0)->loop);
    EXPECT_EQ(sp->getAnimation()->getCurrent(0)->animation->name, "color3");
    // The skeleton exists, as the glow above shows, but an unknown animation name still gives null
    // instead of a node that shows nothing.
    EXPECT_EQ(SpArmature::create("Boom", "nosuchanimation", 1.f), nullptr);
}

TEST_F(EffectsCacheTest, EveryBossStateShowsTheBoss) {
    // The boss stays on screen through idle, attack, hurt, stun and (until
    // its end) death: each of its animations keeps the body slot shown.
    const struct {
        const char* name;
        bool loop;
        // Seconds during which the body slot must stay visible.
        float showUntil;
    } states[] = {{"zhengchang", true, 2.f},
                  {"gongji", false, 0.8f},
                  {"shoushang", false, 0.6f},
                  {"yun", true, 2.f},
                  {"siwang", false, 0.5f}};
    for (const auto& s : states) {
        eng::SkeletonAnimation* fx = createSpineEffect("dahuilang", s.name, s.loop);
        ASSERT_NE(fx, nullptr) << s.name;
        scene->addChild(fx);
        const eng::SkeletonData* data = fx->getSkeletonData();
        // Stays -1 if no slot is called "body"; the assertion after the loop then stops the test
        // before the index is used.
        int body = -1;
        for (size_t i = 0; i < data->slots.size(); ++i)
            if (data->slots[i].name == "body") body = static_cast<int>(i);
        ASSERT_GE(body, 0);
        ASSERT_NE(data->slots[body].region, nullptr);
        EXPECT_GE(data->slots[body].region->width, 200) << "the boss is drawn large";
        for (float t = 0.f; t < s.showUntil; t += 0.1f) {
            // Updates this skeleton directly in 0.1 s steps instead of running whole frames. The
            // check follows the step, so the pass with t = 0 looks at the pose at 0.1 s.
            fx->update(0.1f);
            EXPECT_GT(fx->getPose().slots[body].a, 0.5f) << s.name << " at " << t << " s";
        }
        fx->removeFromParent();
    }
}
