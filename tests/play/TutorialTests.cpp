// The guided tutorials on the in-level page, played through the engine's
// touch dispatch: pictures, text box, hand, the touch gate of each kind of
// step, how steps end, the end of a tutorial, a tutorial left mid-way, a swap
// that stopped matching, and the level start dialog's part.
#include "LevelHarness.h"
#include "engine/armature/Armature.h"
#include "engine/sprite/Sprite.h"
#include "models/teachlayer/TeachLinker.h"
#include "tutorial/CTeachLayer.h"
#include "tutorial/TeachPage.h"

using namespace playtest;
using namespace KITE_GAME_LIB;

namespace {

constexpr int kFade = 18;  // 0.3 s in frames

// Starts `level` on the in-level page with its tutorial pending, from the
// saved text index `savedIndex`.
CTeachLayer* startTutorial(LevelHarness& h, int level, int savedIndex, unsigned seed = 3) {
    h.withPage = true;
    h.start(level, seed, [&] {
        PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 1);
        PlayServices::saveUser(UD_TEACH_STEP, savedIndex);
    });
    EXPECT_TRUE(h.ready()) << "level " << level;
    return h.layer()->getTeachLayer();
}

// Runs frames until the tutorial leaves its step (or ends); false after `limit`.
bool untilStepChanges(LevelHarness& h, CTeachLayer* teach, int limit = 600) {
    const int step = teach->getStep();
    for (int f = 0; f < limit; ++f) {
        if (h.layer()->getTeachLayer() != teach || teach->getStep() != step) return true;
        h.frames(1);
    }
    return false;
}

void tapAt(LevelHarness& h, eng::Vec2 p) {
    h.touchDown(p);
    h.touchUp(p);
}

}  // namespace

TEST(Tutorial, LevelOneShowsItsStepsLetsOnlyTheGuidedSwapThroughAndEnds) {
    LevelHarness h;
    CTeachLayer* teach = startTutorial(h, 1, 0);
    ASSERT_NE(teach, nullptr);
    ASSERT_EQ(teach->getStep(), 1);
    // The picture fades in over 0.3 s, then the hand comes.
    eng::Sprite* picture = teach->getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_LT(picture->getOpacity(), 255);
    EXPECT_FALSE(teach->handShown());
    h.frames(kFade + 2);
    EXPECT_EQ(picture->getOpacity(), 255);
    ASSERT_TRUE(teach->handShown());
    eng::Node* hand = teach->getChildByTag(CTeachLayer::kHandTag);
    EXPECT_EQ(hand->getPosition(), h.centre(2, 4));
    EXPECT_EQ(static_cast<eng::Armature*>(hand)->getAnimation()->getCurrentMovementID(), "down");
    // The text box: entry 0 at slot 5 (200 below the centre).
    TeachPage* box = teach->getTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), TeachLinker::getInstance()->getInfo(0));
    EXPECT_FALSE(box->getText().empty());
    EXPECT_FLOAT_EQ(box->getPosition().y, 440.f);
    // Only the two guided cells take touches: a clearing swap elsewhere does nothing.
    std::vector<Move> clearing, idle;
    h.classifySwaps(clearing, idle);
    const Move* elsewhere = nullptr;
    for (const Move& m : clearing)
        if (m.c1 != 4 && m.c2 != 4) elsewhere = &m;
    ASSERT_NE(elsewhere, nullptr);
    const int moves = h.num(NUM_MOVES);
    h.swap(*elsewhere);
    h.frames(30);
    EXPECT_EQ(h.num(NUM_MOVES), moves);
    EXPECT_EQ(h.layer()->getSelected(0), nullptr);
    // The guided swap: its turn ends in step 2, which captures every touch.
    h.swap({2, 4, 3, 4});
    ASSERT_TRUE(h.settle());
    ASSERT_TRUE(untilStepChanges(h, teach) || teach->getStep() == 2);
    ASSERT_EQ(teach->getStep(), 2);
    EXPECT_TRUE(teach->isCapturing());
    EXPECT_EQ(teach->getTextIndex(), 1);
    EXPECT_EQ(h.num(NUM_MOVES), moves - 1);
    // A tap anywhere ends it once the picture has faded out; the board never sees it.
    h.frames(kFade + 2);
    h.tap(6, 6);
    EXPECT_EQ(h.layer()->getSelected(0), nullptr);
    h.frames(kFade - 4);
    EXPECT_EQ(h.layer()->getTeachLayer(), teach);
    h.frames(6);
    EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_TEACH_PENDING_BASE + 1), 0);
    EXPECT_EQ(PlayServices::user(UD_TEACH_STEP), 2);
    EXPECT_TRUE(h.layer()->isHintEnabled());
    // With the tutorial done the board takes every touch.
    ASSERT_TRUE(h.settle());
    h.classifySwaps(clearing, idle);
    ASSERT_FALSE(clearing.empty());
    h.swap(clearing.front());
    h.frames(20);
    EXPECT_EQ(h.num(NUM_MOVES), moves - 2);
}

TEST(Tutorial, ALevelLeftMidWayStartsItsTutorialAgainAndAFinishedOneNeverShows) {
    int pending = 0, saved = 0;
    {
        LevelHarness h;
        // Level 2's texts start at entry 2 (after level 1's two).
        CTeachLayer* teach = startTutorial(h, 2, 2);
        ASSERT_NE(teach, nullptr);
        h.frames(kFade + 2);
        h.swap({1, 5, 2, 5});
        ASSERT_TRUE(h.settle());
        untilStepChanges(h, teach);
        ASSERT_EQ(teach->getStep(), 2);
        EXPECT_EQ(teach->getTextIndex(), 3);
        // Left here: nothing is saved, the tutorial stays pending.
        pending = PlayServices::user(UD_TEACH_PENDING_BASE + 2);
        saved = PlayServices::user(UD_TEACH_STEP);
    }
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(saved, 2);
    {
        // Opened again with what the player data kept: step 1, its text again.
        LevelHarness h;
        CTeachLayer* teach = startTutorial(h, 2, saved, 4);
        ASSERT_NE(teach, nullptr);
        EXPECT_EQ(teach->getStep(), 1);
        EXPECT_EQ(teach->getTextIndex(), 2);
        // Played through to its end this time.
        h.frames(kFade + 2);
        h.swap({1, 5, 2, 5});
        ASSERT_TRUE(h.settle());
        untilStepChanges(h, teach);
        ASSERT_EQ(teach->getStep(), 2);
        h.frames(kFade + 2);
        tapAt(h, {360, 640});
        ASSERT_TRUE(untilStepChanges(h, teach));
        ASSERT_EQ(teach->getStep(), 3);
        h.frames(kFade + 2);
        ASSERT_TRUE(h.settle());
        h.swap({2, 5, 3, 5});
        ASSERT_TRUE(h.settle());
        for (int f = 0; f < 240 && h.layer()->getTeachLayer(); ++f) h.frames(1);
        EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
        pending = PlayServices::user(UD_TEACH_PENDING_BASE + 2);
        saved = PlayServices::user(UD_TEACH_STEP);
    }
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(saved, 5);
    {
        LevelHarness h;
        h.withPage = true;
        h.start(2, 5, [&] {
            PlayServices::saveUser(UD_TEACH_PENDING_BASE + 2, pending);
            PlayServices::saveUser(UD_TEACH_STEP, saved);
        });
        ASSERT_TRUE(h.ready());
        EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
        EXPECT_TRUE(h.layer()->isHintEnabled());
    }
}

TEST(Tutorial, AStepWhoseSwapNoLongerMatchesLetsEveryLegalMoveThroughAndKeepsItsText) {
    LevelHarness h;
    CTeachLayer* teach = startTutorial(h, 1, 0);
    ASSERT_NE(teach, nullptr);
    h.frames(kFade + 2);
    EXPECT_FALSE(teach->isGateRelaxed());
    EXPECT_FALSE(teach->checkIsCanTouch(h.centre(6, 6)));
    // Recolour the guided piece until its swap makes no match (as a refill can).
    CGameRect* cell = h.cell(3, 4);
    CBoxSprite* piece = h.piece(3, 4);
    for (int colour = 1; colour <= 4 && !teach->isGateRelaxed(); ++colour) {
        piece->m_nValue = colour;
        cell->m_layer[LAYER_BOX] = colour;
        h.map()->updateBoxArr();
    }
    ASSERT_TRUE(teach->isGateRelaxed());
    EXPECT_TRUE(teach->checkIsCanTouch(h.centre(6, 6)));
    ASSERT_NE(teach->getTextBox(), nullptr);
    // A swap that falls back keeps the step's text; a matching one plays its turn.
    std::vector<Move> clearing, idle;
    h.classifySwaps(clearing, idle);
    ASSERT_FALSE(idle.empty());
    h.swap(idle.front());
    ASSERT_TRUE(h.settle());
    h.frames(kFade + 2);
    EXPECT_EQ(teach->getStep(), 1);
    EXPECT_NE(teach->getTextBox(), nullptr);
    h.classifySwaps(clearing, idle);
    ASSERT_FALSE(clearing.empty());
    h.swap(clearing.front());
    ASSERT_TRUE(h.settle());
    untilStepChanges(h, teach);
    EXPECT_EQ(teach->getStep(), 2);
}

TEST(Tutorial, LevelNineFillsTheBottleLetsItsButtonStartTheSkillAndEndsOnItsSwap) {
    LevelHarness h;
    CTeachLayer* teach = startTutorial(h, 9, TeachSteps::firstTextIndex(9));
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(teach->getTextIndex(), 17);
    h.frames(kFade + 2);
    // Step 1 captures: a finger held past the step's end does not stop step 2
    // from taking its own first touch.
    h.touchDown({360, 640});
    ASSERT_TRUE(untilStepChanges(h, teach, 60));
    ASSERT_EQ(teach->getStep(), 2);
    h.touchUp({360, 640});
    // Step 2 hands over a full bottle; it ends on a tap once the bottle is full.
    h.frames(kFade + 2);
    const int full = PlayContext::effectiveEnergyMax();
    ASSERT_GT(full, 0);
    for (int f = 0; f < 180 && h.num(NUM_ENERGY) < full; ++f) h.frames(1);
    EXPECT_EQ(h.num(NUM_ENERGY), full);
    tapAt(h, {360, 640});
    ASSERT_TRUE(untilStepChanges(h, teach, 60));
    ASSERT_EQ(teach->getStep(), 3);
    EXPECT_FALSE(teach->isCapturing());
    h.frames(kFade + 2);
    // Step 3: only the ultimate button; the board refuses touches.
    EXPECT_FALSE(teach->checkIsCanTouch(h.centre(2, 4)));
    EXPECT_TRUE(teach->checkIsCanTouch({50, 50}));
    h.press(22);
    EXPECT_TRUE(h.layer()->isRage());
    ASSERT_TRUE(untilStepChanges(h, teach, 60));
    ASSERT_EQ(teach->getStep(), 4);
    EXPECT_TRUE(teach->isCapturing());
    h.frames(kFade + 2);
    tapAt(h, {360, 640});
    ASSERT_TRUE(untilStepChanges(h, teach, 60));
    ASSERT_EQ(teach->getStep(), 5);
    h.frames(kFade + 2);
    ASSERT_TRUE(h.settle());  // the rage look settles on the board
    h.swap({2, 4, 3, 4});
    ASSERT_TRUE(h.settle());
    for (int f = 0; f < 240 && h.layer()->getTeachLayer(); ++f) h.frames(1);
    EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_TEACH_PENDING_BASE + 9), 0);
    EXPECT_EQ(PlayServices::user(UD_TEACH_STEP), 22);
}

TEST(Tutorial, LevelElevenPressesTheHammerThenSmashesOnlyItsCell) {
    LevelHarness h;
    CTeachLayer* teach = startTutorial(h, 11, TeachSteps::firstTextIndex(11));
    ASSERT_NE(teach, nullptr);
    h.frames(kFade + 2);
    EXPECT_TRUE(teach->handShown());
    EXPECT_EQ(teach->getChildByTag(CTeachLayer::kHandTag)->getPosition(), eng::Vec2(135, 55));
    h.press(12);
    EXPECT_EQ(h.layer()->getToolMode(), 1);
    EXPECT_FALSE(teach->handShown());
    ASSERT_TRUE(untilStepChanges(h, teach, 60));
    ASSERT_EQ(teach->getStep(), 2);
    h.frames(kFade + 2);
    h.tap(6, 6);  // not the step's cell: the hammer waits
    h.frames(5);
    EXPECT_EQ(h.layer()->getToolMode(), 1);
    EXPECT_FALSE(h.layer()->isEffectBusy());
    h.tap(2, 5);
    EXPECT_TRUE(h.layer()->isEffectBusy());
    ASSERT_TRUE(h.settle());
    for (int f = 0; f < 240 && h.layer()->getTeachLayer(); ++f) h.frames(1);
    EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 0), 0);  // the tutorial's blow was free
}

TEST(Tutorial, TheItemTutorialOfLevelEightRunsOnTheDialogAndGoesOnInTheLevel) {
    LevelHarness h;
    // The dialog's side, before the level: only the pointed item, then only start.
    PlayServices::saveUser(UD_TEACH_PENDING_BASE + 8, 1);
    PlayServices::saveUser(UD_TEACH_STEP, TeachSteps::firstTextIndex(8));
    EXPECT_EQ(CTeachLayer::createForLevelDialog(7), nullptr);
    CTeachLayer* dialog = CTeachLayer::createForLevelDialog(8);
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    EXPECT_TRUE(dialog->isOnDialog());
    EXPECT_EQ(dialog->getStep(), 1);
    EXPECT_EQ(dialog->dialogBlock(), 17);
    EXPECT_FALSE(dialog->dialogPressed(2));
    EXPECT_FALSE(dialog->dialogPressed(18));
    EXPECT_TRUE(dialog->dialogPressed(17));
    EXPECT_EQ(dialog->getStep(), 2);
    EXPECT_EQ(dialog->dialogBlock(), 2);
    EXPECT_FALSE(dialog->dialogPressed(17));
    EXPECT_TRUE(dialog->dialogPressed(2));
    EXPECT_TRUE(dialog->isEnded());
    dialog->release();
    // The dialog saved nothing: the level goes on with step 3 and its text.
    EXPECT_EQ(PlayServices::user(UD_TEACH_PENDING_BASE + 8), 1);
    EXPECT_EQ(PlayServices::user(UD_TEACH_STEP), TeachSteps::firstTextIndex(8));
    h.withPage = true;
    h.start(8, 3, [] { CFileManager::sharedFileManager()->m_beforeTools[0] = 1; });
    ASSERT_TRUE(h.ready());
    CTeachLayer* teach = h.layer()->getTeachLayer();
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(teach->getStep(), 3);
    EXPECT_EQ(teach->getTextIndex(), TeachSteps::firstTextIndex(8) + 2);
    EXPECT_NE(teach->getPicture(), nullptr);
    // The item's shots made the two specials the step swaps.
    for (int f = 0; f < 300 && !(h.piece(4, 5) && h.piece(4, 5)->m_nStyle >= 3); ++f) h.frames(1);
    ASSERT_TRUE(h.settle());
    ASSERT_GE(h.piece(4, 5)->m_nStyle, 3);
    ASSERT_GE(h.piece(4, 6)->m_nStyle, 3);
    EXPECT_FALSE(teach->isGateRelaxed());
    h.frames(kFade + 2);
    h.swap({4, 5, 4, 6});
    ASSERT_TRUE(h.settle());
    for (int f = 0; f < 600 && h.layer()->getTeachLayer(); ++f) h.frames(1);
    EXPECT_EQ(h.layer()->getTeachLayer(), nullptr);
    EXPECT_EQ(PlayServices::user(UD_TEACH_PENDING_BASE + 8), 0);
    EXPECT_EQ(PlayServices::user(UD_TEACH_STEP), TeachSteps::firstTextIndex(8) + 3);
}

// ---- the level start dialog's part ------------------------------------------------

#include "DialogHarness.h"
#include "pages/level/GameMainLevelPage.h"

TEST(TutorialOnDialog, OnlyThePointedItemReactsItIsFreeThenOnlyStart) {
    struct Case {
        int level, item, other;
    };
    for (const Case c : {Case{8, 17, -1}, Case{25, 18, 17}, Case{29, 19, 18}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        playtest::DialogHarness d;
        PlayServices::saveUser(UD_MAX_LEVEL, c.level);
        PlayServices::saveUser(UD_TEACH_PENDING_BASE + c.level, 1);
        PlayServices::saveUser(UD_TEACH_STEP, TeachSteps::firstTextIndex(c.level));
        PlayServices::saveUser(UD_DIAMOND, 30);
        PlayServices::saveUser(UD_LIFE, 5);
        d.openMap();
        GameMainLevelPage::kickOnce = 0;
        auto* dialog = d.show(GameMainLevelPage::create(d.map, c.level), 10);
        CTeachLayer* teach = nullptr;
        for (eng::Node* n : dialog->getNodeIn(27)->getChildren())
            if (auto* t = dynamic_cast<CTeachLayer*>(n)) teach = t;
        ASSERT_NE(teach, nullptr);
        EXPECT_EQ(teach->getStep(), 1);
        ASSERT_NE(teach->getPicture(), nullptr);
        EXPECT_EQ(teach->getChildByTag(CTeachLayer::kHandTag)->getPosition(),
                  eng::Vec2(TeachSteps::step(c.level, 1).hand.x, TeachSteps::step(c.level, 1).hand.y));
        // The overlay sits on the screen whatever the dialog's block offset.
        EXPECT_EQ(teach->convertToWorldSpace(eng::Vec2(0, 0)), eng::Vec2(0, 0));
        if (c.level == 8) d.shot("tutorial-level8-dialog-item.png");
        EXPECT_FALSE(playtest::DialogHarness::touchable(dialog, 2));
        EXPECT_FALSE(playtest::DialogHarness::touchable(dialog, 7));
        if (c.other > 0) {
            d.press(dialog, c.other);  // another unlocked item: nothing
            EXPECT_EQ(teach->getStep(), 1);
            EXPECT_EQ(CFileManager::sharedFileManager()->m_beforeTools[c.other - 17], 0);
        }
        d.press(dialog, c.item);
        EXPECT_EQ(CFileManager::sharedFileManager()->m_beforeTools[c.item - 17], 1);
        EXPECT_EQ(PlayServices::user(UD_DIAMOND), 30);  // free
        EXPECT_EQ(teach->getStep(), 2);
        EXPECT_TRUE(playtest::DialogHarness::touchable(dialog, 2));
        EXPECT_FALSE(playtest::DialogHarness::touchable(dialog, c.item));
        d.h.frames(30);
        if (c.level == 8) d.shot("tutorial-level8-dialog-start.png");
        teach->retain();
        d.press(dialog, 2);
        EXPECT_TRUE(teach->isEnded());
        teach->release();
        EXPECT_FALSE(d.onStage(dialog));
        // Nothing saved yet: the level goes on with step 3.
        EXPECT_EQ(PlayServices::user(UD_TEACH_PENDING_BASE + c.level), 1);
        EXPECT_EQ(PlayServices::user(UD_TEACH_STEP), TeachSteps::firstTextIndex(c.level));
    }
}
