// What the board asks of its effect players: sounds, armatures, skeletal
// effects, particles and pictures by name, and the flights to the targets.
#include <algorithm>
#include <cmath>

#include "board/BoardEffects.h"
#include "board/BoardFixture.h"

namespace {

// Notes each request and then passes it on to CBoardEffects, so the board still gets the nodes and
// end callbacks that the base class provides. Sounds are the exception: they are noted and go no
// further.
struct RecordingEffects : CBoardEffects {
    std::vector<std::string> sounds, armatures, skeletal, glows, particles, pictures;
    std::vector<float> armatureRotations;
    int bursts = 0;
    void playSound(const std::string& file) override { sounds.push_back(file); }
    eng::Node* playArmature(const std::string& name, int animation, eng::Node* parent, eng::Vec2 pos, float rotation,
                            bool loop, Done onEnd, int z) override {
        armatures.push_back(name + "/" + std::to_string(animation));
        armatureRotations.push_back(rotation);
        // The end callback has to be handed on; if it were dropped here, whoever waits for the
        // animation would never hear of its end.
        return CBoardEffects::playArmature(name, animation, parent, pos, rotation, loop, std::move(onEnd), z);
    }
    eng::Node* playSkeletal(const std::string& skel, const std::string& anim, eng::Node* parent, eng::Vec2 pos,
                            float scale, eng::Color3B tint, float rotation, int z) override {
        skeletal.push_back(skel + "/" + anim);
        return CBoardEffects::playSkeletal(skel, anim, parent, pos, scale, tint, rotation, z);
    }
    eng::Node* createGlow(const std::string& skel, const std::string& anim, int index, float scale) override {
        // A glow can be asked for by animation name or by index. The name wins when there is one,
        // so the lists hold both "Boom/jiantou14" and "Boom/2".
        glows.push_back(skel + "/" + (anim.empty() ? std::to_string(index) : anim));
        return CBoardEffects::createGlow(skel, anim, index, scale);
    }
    eng::Node* playParticle(const std::string& file, eng::Node* parent, eng::Vec2 pos, int z, int tag) override {
        particles.push_back(file);
        return CBoardEffects::playParticle(file, parent, pos, z, tag);
    }
    eng::Node* playBurst(eng::Node* parent, eng::Vec2 pos, eng::Color3B tint, int z) override {
        ++bursts;
        return CBoardEffects::playBurst(parent, pos, tint, z);
    }
    eng::Node* createPicture(const std::string& file) override {
        pictures.push_back(file);
        return CBoardEffects::createPicture(file);
    }
    bool heard(const std::string& s) const { return std::count(sounds.begin(), sounds.end(), s) > 0; }
    int times(const std::string& s) const { return int(std::count(sounds.begin(), sounds.end(), s)); }
};

class EffectTest : public BoardTest {
protected:
    void setUpTest() override {
        BoardTest::setUpTest();
        // Starts with empty lists. SpecialLooks compares whole lists in every round of its loop,
        // which works only if nothing is left from the round before.
        fx = RecordingEffects();
        // The board keeps a plain pointer to a member of this fixture, so it has to be installed
        // after the base set-up and withdrawn again in tearDownTest.
        dc->setEffects(&fx);
    }
    void tearDownTest() override {
        // Withdrawn first, so that nothing the base class tears down can still reach the recorder.
        dc->setEffects(nullptr);
        BoardTest::tearDownTest();
    }
    RecordingEffects fx;
};

TEST_F(EffectTest, ClearedPiecesBurstAndObstaclesBreakWithTheirSounds) {
    build({"3 S", "1f 2i"});
    // The stone at (1, 2) is never hit directly; it breaks from the side damage of the pieces
    // cleared next to it.
    cell(1, 1)->hurt(0.f);
    cell(2, 1)->hurt(0.f);
    cell(2, 2)->hurt(0.f);
    settle();
    EXPECT_TRUE(fx.heard("music/remove.mp3"));
    EXPECT_TRUE(fx.heard("music/shitouposui.mp3"));
    EXPECT_TRUE(fx.heard("music/bingkuaiposui.mp3"));
    EXPECT_TRUE(fx.heard("music/jiechushufu.mp3"));
    EXPECT_EQ(fx.bursts, 2);  // the two pieces cleared, not the one under the ice block
    EXPECT_EQ(std::count(fx.armatures.begin(), fx.armatures.end(), "shishitoubp/0"), 1);
    // One from the floor ice under (2, 1) and one from the ice block at (2, 2); both kinds play
    // the same armature.
    EXPECT_EQ(std::count(fx.armatures.begin(), fx.armatures.end(), "bingbp/0"), 2);
    EXPECT_EQ(listener.stars, 2);
}

TEST_F(EffectTest, OnlyTheFloorIceBreaksTurnedByARandomAngle) {
    // Twelve floor-ice breaks: a random angle of 0..359 lands on 0 for all
    // of them only by a fault. Stones and ice blocks break upright.
    build({"1f 2f 3f 1f 2f 3f 1f 2f 3f", "2f 3f 1f", "S S S 1i 2i 3i"});
    // Area hits, so that no break comes from a neighbour's side damage and
    // the breaks come in the order of the hits.
    auto areaHit = [this](int r, int c) {
        // The flag must be set before the hit, since hurt is what reads it.
        cell(r, c)->m_bAreaHit = 1;
        cell(r, c)->hurt(0.f);
    };
    // Nine floor-ice cells here and three in the next loop make the twelve; the last row adds
    // three stones and three ice blocks.
    for (int c = 1; c <= 9; ++c) areaHit(1, c);
    for (int c = 1; c <= 3; ++c) areaHit(2, c);
    for (int c = 1; c <= 6; ++c) areaHit(3, c);
    ASSERT_EQ(fx.armatures.size(), fx.armatureRotations.size());
    int floorBreaks = 0, turned = 0, others = 0;
    for (size_t i = 0; i < fx.armatures.size(); ++i) {
        // Position is the only way to tell them apart, because ice blocks also play "bingbp/0".
        // Changing the order of the three loops above would break this test.
        const bool floor = i < 12;  // the floor ice went first
        if (floor) {
            ASSERT_EQ(fx.armatures[i], "bingbp/0");
            ++floorBreaks;
            EXPECT_GE(fx.armatureRotations[i], 0.f);
            EXPECT_LT(fx.armatureRotations[i], 360.f);
            turned += fx.armatureRotations[i] != 0.f;
        } else {
            ++others;
            EXPECT_EQ(fx.armatureRotations[i], 0.f) << fx.armatures[i];
        }
    }
    EXPECT_EQ(floorBreaks, 12);
    EXPECT_EQ(others, 6);
    // A single break may well draw 0, so only the twelve together are required to show a turn.
    EXPECT_GT(turned, 0);
    settle();
}

// The row and column effects of a combination sound the colour's burst like
// those of a clearer firing on its own; only the bomb effect is exempt.
struct ComboSoundCase {
    // Style A goes on the colour 3 piece at (5, 5) and style B on the colour 1 piece next to it,
    // at (5, 6).
    int styleA, styleB;
    int burstsOfA;  // the swap's own burst sound, plus one per line effect
};
class ComboSoundTest : public EffectTest, public ::testing::WithParamInterface<ComboSoundCase> {};

TEST_P(ComboSoundTest, LineEffectsOfACombinationSoundTheColoursBurst) {
    // Each row is the one above shifted by one, so any three neighbours in a row or column differ
    // and the board holds no match of its own to add sounds.
    build({"1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1",
           "3 1 2 3 1 2 3 1 2", "1 2 3 1 2 3 1 2 3", "2 3 1 2 3 1 2 3 1", "3 1 2 3 1 2 3 1 2"});
    makeSpecial(5, 5, GetParam().styleA);  // colour 3
    makeSpecial(5, 6, GetParam().styleB);  // colour 1
    map->specialChange(piece(5, 5), piece(5, 6));
    // Counted before settle, so only the sounds made during the swap itself are in the list. The
    // line effects all sound the first piece's colour: row with bomb gives 1 + 6 for it, while the
    // second piece's colour is heard once.
    EXPECT_EQ(fx.times("music/hongsebaopo.mp3"), GetParam().burstsOfA);
    EXPECT_EQ(fx.times("music/zisebaopo.mp3"), 1);
    settle();
}

INSTANTIATE_TEST_SUITE_P(Combinations, ComboSoundTest,
                         ::testing::Values(ComboSoundCase{BOX_STYLE_ROW, BOX_STYLE_COL, 1 + 2},
                                           ComboSoundCase{BOX_STYLE_ROW, BOX_STYLE_ZHADAN, 1 + 6},
                                           ComboSoundCase{BOX_STYLE_ZHADAN, BOX_STYLE_COL, 1 + 6},
                                           ComboSoundCase{BOX_STYLE_ZHADAN, BOX_STYLE_ZHADAN, 1}));

TEST_F(EffectTest, AReshuffledPieceWithNowhereToGoCirclesFromMinusNinetyDegrees) {
    build({"1"});
    CBoxSprite* p = piece(1, 1);
    const eng::Vec2 home = p->getPosition();
    // The circle has radius 50 and its centre lies left of the cell, so home is on the circle at 0
    // degrees.
    const eng::Vec2 centre{home.x - 50.f, home.y};
    p->moveRound(home);
    std::vector<float> angles;
    // The limit of 40 frames ends the loop if the piece never stops being busy.
    for (int f = 0; f < 40 && p->m_bBusy; ++f) {
        step(1);
        const eng::Vec2 d = p->getPosition() - centre;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 50.f, 0.01f) << f;
        angles.push_back(std::atan2(d.y, d.x) * 180.f / 3.14159265f);
    }
    // Twice the half-turn rate: 360 degrees in 28 frames, starting from -90.
    ASSERT_GE(angles.size(), 27u);
    EXPECT_NEAR(angles[0], -90.f + 360.f / 28.f, 0.01f);
    // Seven of the 28 frames are a quarter turn, so here the piece is at -90 + 90 = 0 degrees,
    // passing through its own cell.
    EXPECT_NEAR(angles[6], -90.f + 7 * 360.f / 28.f, 0.01f);
    settle();
    // A full turn ends where it began, at -90 degrees, 50 to the left of home and 50 below it. The
    // piece therefore has to be put back on its cell when the circle is done.
    EXPECT_EQ(p->getPosition(), home);
}

TEST_F(EffectTest, SpecialLooks) {
    const struct {
        int style;
        const char* effect;
        const char* glow;
        const char* sound;
    } cases[] = {
        {BOX_STYLE_ROW, "effects/boom01", "Boom/2", "music/hechengzhixian.mp3"},
        {BOX_STYLE_COL, "effects/boom01", "Boom/jiantou14", "music/hongsehecheng.mp3"},
        {BOX_STYLE_ZHADAN, "effects/boom02", "Boom/8", "music/hongsehecheng.mp3"},
        {BOX_STYLE_CAIHONG, nullptr, "Boom/MAX15", "music/hechengcaihongpeiyin.mp3"},
    };
    for (const auto& c : cases) {
        restart();
        build({"3"});
        piece(1, 1)->runAnimation(c.style);
        // The rainbow has no skeletal effect; its null entry selects the particle check instead.
        if (c.effect) EXPECT_EQ(fx.skeletal, std::vector<std::string>{c.effect}) << c.style;
        else EXPECT_EQ(fx.particles, std::vector<std::string>{"lizi/dazhaolizi.plist"});
        EXPECT_NE(std::find(fx.glows.begin(), fx.glows.end(), c.glow), fx.glows.end()) << c.style;
        EXPECT_TRUE(fx.heard(c.sound)) << c.style;
        EXPECT_FALSE(piece(1, 1)->isVisible());  // the glow stands for it
        ASSERT_NE(piece(1, 1)->m_pEffectNode, nullptr);
        step(30);
        // Thirty frames are enough for the glow to reach its full size, whatever size it starts
        // from.
        EXPECT_FLOAT_EQ(piece(1, 1)->m_pEffectNode->getScale(), 1.f);
    }
}

TEST_F(EffectTest, ARainbowShotSendsBeamsOfTheTargetsColour) {
    build({"2 1 2 . 2", ". . . . .", "2 . 4 . 2"});
    makeSpecial(1, 2, BOX_STYLE_CAIHONG);
    // The swap partner at (1, 1) has colour 2 and so makes every 2 a target: (1, 1), (1, 3), (1,
    // 5), (3, 1) and (3, 5). That is where the five beams below come from, the partner included.
    map->specialChange(piece(1, 2), piece(1, 1));
    EXPECT_TRUE(fx.heard("music/caihongquanxiao.mp3"));
    EXPECT_EQ(fx.armatures.front(), "caisepaopao/1");
    settle();
    EXPECT_EQ(fx.pictures, std::vector<std::string>(5, "img/caibo-2.png"));
    EXPECT_EQ(std::count(fx.particles.begin(), fx.particles.end(), "lizi/caihong1.plist"), 5);
    EXPECT_EQ(std::count(fx.particles.begin(), fx.particles.end(), "lizi/caihong2.plist"), 5);
    EXPECT_EQ(std::count(fx.particles.begin(), fx.particles.end(), "lizi/quanping.plist"), 1);
    EXPECT_EQ(grid()[0], ".........");
    // Rows of grid() count from 0 while cells count from 1, so this is row 3. Only the 4 survives.
    EXPECT_EQ(grid()[2], "..4......");
}

TEST_F(EffectTest, LandingPiecesBump) {
    build({"3 # #", ". # #"});
    map->downBox();
    settle();
    EXPECT_TRUE(fx.heard("music/bump.mp3"));
}

TEST_F(EffectTest, FlightsToTheTargetCountTheTargetDown) {
    // Local to this test and known to the board by address, so the usual listener must be back in
    // place before the test returns.
    struct JarListener : RecordingListener {
        std::vector<int> jar;
        int refreshed = 0;
        void jarChangeState(int s) override { jar.push_back(s); }
        void updateAimDisplay() override { ++refreshed; }
    } jarListener;
    dc->setListener(&jarListener);
    build({"."});
    CProtectNum::sharedProtectNum()->SaveNum(NUM_AIM_COLOR3, 4);
    CProtectNum::sharedProtectNum()->SaveNum(NUM_AIM_STONE, 1);
    CBoxSprite* colour = CGameRect::createElement(LAYER_DECOR, 3, 5, 5);
    CBoxSprite* stone = CGameRect::createElement(LAYER_DECOR, 7, 5, 6);
    colour->moveArc({600.f, 1200.f});
    // The target icon's flight (moveArc1) ends in place: it stays where it
    // lands and counts nothing.
    stone->moveArc1({600.f, 1200.f});
    // At 60 steps a second this is 1.5 s, which leaves room after the longest flight.
    step(90);  // the longest flight is 1.0 s
    EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_AIM_COLOR3), 3);
    EXPECT_EQ(CProtectNum::sharedProtectNum()->GetNum(NUM_AIM_STONE), 1);
    // The two flights may land in either order, so the states are sorted before they are compared.
    std::sort(jarListener.jar.begin(), jarListener.jar.end());
    EXPECT_EQ(jarListener.jar, (std::vector<int>{2, 4}));
    // Both landings change the jar, but only the colour's flight counts down, from 4 to 3, and
    // refreshes the display.
    EXPECT_EQ(jarListener.refreshed, 1);
    EXPECT_EQ(std::count(fx.sounds.begin(), fx.sounds.end(), "music/shoujimubiao.mp3"), 2);
    // The colour's element is removed when it lands; the stone's stays in the list.
    ASSERT_EQ(dc->getElements().size(), 1u);
    EXPECT_EQ(dc->getElements().front(), stone);
    EXPECT_FALSE(stone->isRemoved());
    EXPECT_EQ(stone->getPosition(), eng::Vec2(600.f, 1200.f));
    dc->setListener(&listener);
}

TEST_F(EffectTest, CollectedColoursAndStonesAreReportedInTheirModes) {
    CFileManager::sharedFileManager()->m_nLevelMode = 3;
    // One piece of colour 2 is still wanted and none of colour 4, so clearing one of each
    // separates an open target from a finished one.
    CProtectNum::sharedProtectNum()->SaveNum(NUM_AIM_COLOR2, 1);
    CProtectNum::sharedProtectNum()->SaveNum(NUM_AIM_COLOR4, 0);
    build({"2 4 S"});
    map->cleanRow(1);
    settle();
    EXPECT_EQ(listener.aims, std::vector<int>{2});  // colour 4 is done, stones do not count in mode 3
}

}  // namespace
