// One level in play, driven by touches at cell centres: the turn, the
// boosters, energy and the ultimate, the end of the level and the enemies.
#include "LevelHarness.h"
#include "play/CGuaiShouNode.h"
#include "play/RoleNode.h"

#include <set>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

using namespace playtest;

namespace {

// Starts `level` with its tutorial done, ready for the first move.
void play(LevelHarness& h, int level, unsigned seed = 3, const std::function<void()>& before = {}) {
    // The tutorial flag is written before the caller's own setup runs, so `before` can still
    // override it, and both happen inside start's callback rather than after the level is up.
    h.start(level, seed, [&] {
        PlayServices::saveUser(UD_TEACH_PENDING_BASE + level, 0);
        if (before) before();
    });
    // A fatal assertion has to sit in a function returning void, and it leaves only this helper:
    // the test that called play carries on with its next line.
    ASSERT_TRUE(h.ready()) << "level " << level << " never became playable";
}

// Takes the first swap of the wanted kind from classifySwaps, so the same board gives the same
// move. It returns a value and so cannot use a fatal assertion. With no such swap it records a
// failure and hands back a fixed move, which keeps front() from being called on an empty vector.
Move firstOf(LevelHarness& h, bool clearing) {
    std::vector<Move> c, i;
    h.classifySwaps(c, i);
    const std::vector<Move>& pick = clearing ? c : i;
    EXPECT_FALSE(pick.empty()) << (clearing ? "no clearing swap" : "no idle swap") << " on this board";
    return pick.empty() ? Move{1, 1, 1, 2} : pick.front();
}

// Counts the cells of the 9 by 9 board, rows and columns from 1, whose given layer holds exactly
// `value`. Tests take the count before and after a turn and compare the two, because a level may
// start with some of these obstacles already in place.
int countLayer(LevelHarness& h, int layer, int value) {
    int n = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (h.cell(r, c)->m_layer[layer] == value) ++n;
    return n;
}

}  // namespace

// ---- the turn ---------------------------------------------------------------

TEST(Turn, ASwapThatMatchesNothingCostsNoMoveAndSwapsBack) {
    LevelHarness h;
    play(h, 13);
    const Move m = firstOf(h, false);
    // The two pieces are kept by pointer, so the later checks prove that the same objects returned
    // to their cells and not just pieces of the same colour.
    CBoxSprite* a = h.piece(m.r1, m.c1);
    CBoxSprite* b = h.piece(m.r2, m.c2);
    const int moves = h.num(NUM_MOVES);
    std::vector<int> phases;
    // Logs the phase when it differs from the last one logged, so a phase lasting many frames
    // gives one entry. The swap back is over once the board has settled and leaves no trace in the
    // final state, which is why it has to be caught on the way.
    h.onFrame = [&] {
        if (phases.empty() || phases.back() != h.layer()->getPhase()) phases.push_back(h.layer()->getPhase());
    };
    h.swap(m);
    h.frames(2);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.num(NUM_MOVES), moves);
    EXPECT_EQ(h.piece(m.r1, m.c1), a);
    EXPECT_EQ(h.piece(m.r2, m.c2), b);
    EXPECT_NE(std::find(phases.begin(), phases.end(), int(PHASE_SWAP_BACK)), phases.end());
    EXPECT_EQ(std::find(phases.begin(), phases.end(), int(PHASE_CLEARING)), phases.end());
}

TEST(Turn, AClearingSwapCostsOneMoveAndEndsWithTheGateOpen) {
    LevelHarness h;
    play(h, 13);
    const int moves = h.num(NUM_MOVES);
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    // The price is per swap and not per clearing step: if the falling pieces make further lines,
    // the count still drops by exactly one and one turn is recorded.
    EXPECT_EQ(h.num(NUM_MOVES), moves - 1);
    EXPECT_TRUE(h.layer()->isGateOpen());
    // checkInvariants answers with text, and an empty string means that it found nothing to
    // report.
    EXPECT_EQ(h.checkInvariants(), "");
    EXPECT_EQ(h.layer()->getTurnsPlayed(), 1);
}

TEST(Turn, TouchesWhileTheGateIsClosedDoNothing) {
    LevelHarness h;
    play(h, 13);
    const int moves = h.num(NUM_MOVES);
    h.swap(firstOf(h, true));
    h.frames(3);
    // If the gate were still open here, the swaps below would be ordinary moves and the test would
    // prove nothing, so it stops at once.
    ASSERT_FALSE(h.layer()->isGateOpen());
    std::vector<Move> c, i;
    // The swaps are worked out again from the board as it stands in mid-turn, and all the clearing
    // ones are tried. One that got through would cost a second move.
    h.classifySwaps(c, i);
    for (const Move& m : c) h.swap(m);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.num(NUM_MOVES), moves - 1);  // only the first swap counted
    EXPECT_EQ(h.layer()->getTurnsPlayed(), 1);
    // An empty first slot shows that the ignored touches did not leave a half-made selection for
    // the next turn either.
    EXPECT_EQ(h.layer()->getSelected(0), nullptr);
}

TEST(Turn, SelectionMovesToANonNeighbourAndASlideSwapsWithTheFirstNeighbourOnly) {
    LevelHarness h;
    play(h, 13);
    const Move m = firstOf(h, false);
    // Touch, then slide over a far piece: the far piece becomes the selection.
    int fr = m.r1 + 3 <= 9 ? m.r1 + 3 : m.r1 - 3;
    // The far row is three down if that stays on the board, else three up: row 6 gives 9, row 7
    // gives 4. Cells three rows apart are not neighbours, so sliding between them must move the
    // selection instead of starting a swap.
    h.touchDown(h.centre(m.r1, m.c1));
    EXPECT_EQ(h.layer()->getSelected(0), h.piece(m.r1, m.c1));
    // A far cell without a movable piece cannot take the selection, so the slide is left out and
    // the touch just ends there.
    if (h.movable(fr, m.c1)) {
        h.touchMove(h.centre(fr, m.c1));
        EXPECT_EQ(h.layer()->getSelected(0), h.piece(fr, m.c1));
        // The second slot is for the swap partner. While it is empty, no swap has been started.
        EXPECT_EQ(h.layer()->getSelected(1), nullptr);
    }
    h.touchUp(h.centre(fr, m.c1));
    // Touching the selected piece again keeps it selected.
    CBoxSprite* sel = h.layer()->getSelected(0);
    // The selection may be empty by now, depending on the far cell, so the second touch is made
    // only when there is a piece to touch.
    if (sel) {
        h.tap(sel->m_nRow, sel->m_nCol);
        EXPECT_EQ(h.layer()->getSelected(0), sel);
        EXPECT_EQ(h.layer()->getSelected(1), nullptr);
    }
}

TEST(Turn, APendingPhaseIsNeverAppliedWhileAPieceIsStillFalling) {
    LevelHarness h;
    play(h, 13, 5);
    int last = h.layer()->getPhase();
    int applied = 0;
    std::string violation;
    h.onFrame = [&] {
        const int now = h.layer()->getPhase();
        // Looks only at the frame on which one of these phases takes over from another, since the
        // rule concerns the moment of the change and not the frames that follow.
        if (now != last && (now == PHASE_FALLEN || now == PHASE_SETTLED || now == PHASE_TURN_END)) {
            ++applied;
            // A piece breaks the rule when it is in the box layer, busy, falling and not yet
            // landed, all at once. One that has landed but is still busy, for example finishing
            // its bounce, does not count.
            for (CBoxSprite* e : CDataCenter::sharedDataCenter()->getElements())
                if (e->m_nLayer == LAYER_BOX && e->m_bBusy && e->isFalling() && !e->m_bLanded)
                    violation = "phase " + std::to_string(now) + " applied while (" + std::to_string(e->m_nRow) + "," +
                                std::to_string(e->m_nCol) + ") still falls";
        }
        last = now;
    };
    // Up to four turns are watched, and the loop stops early at the first violation or when the
    // level ends, since an ended level takes no further swaps.
    for (int n = 0; n < 4 && violation.empty(); ++n) {
        h.swap(firstOf(h, true));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        if (h.layer()->getEndState() != 0) break;
    }
    // Without this the test would also pass if none of the three phases had ever been seen.
    EXPECT_GT(applied, 0);
    EXPECT_EQ(violation, "");
}

TEST(Turn, ComboCountsTheClearingStepsOfAMoveAndATouchResetsIt) {
    LevelHarness h;
    play(h, 13, 8);
    int steps = 0, last = h.layer()->getPhase();
    h.onFrame = [&] {
        const int now = h.layer()->getPhase();
        // Counts entries into the clearing phase, not the frames spent in it. A swap that clears a
        // line, lets pieces fall and clears again enters it twice, so steps is 2 and the combo
        // must be 2.
        if (now == PHASE_CLEARING && last != PHASE_CLEARING) ++steps;
        last = now;
    };
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    EXPECT_GE(steps, 1);
    EXPECT_EQ(h.num(NUM_COMBO), steps);
    // The reset belongs to the touch going down, so the combo is read before the finger is lifted.
    h.touchDown(h.centre(5, 5));
    EXPECT_EQ(h.num(NUM_COMBO), 0);
    h.touchUp(h.centre(5, 5));
}

TEST(Turn, ARainbowOrTwoSpecialsSwappedCombineWithoutALine) {
    // The 0 stands for a rainbow (style 2) swapped with a piece left as it is; the 4 stands for
    // two line clearers, styles 3 and 4.
    for (int second : {0, 4}) {
        LevelHarness h;
        play(h, 13, 11);
        // A swap that lines nothing up is picked on purpose: whatever clears afterwards comes from
        // the specials combining, not from an ordinary match.
        const Move m = firstOf(h, false);
        ASSERT_TRUE(h.map()->ChangeBoxState(h.piece(m.r1, m.c1), second == 0 ? 2 : 3));
        if (second) ASSERT_TRUE(h.map()->ChangeBoxState(h.piece(m.r2, m.c2), second));
        h.frames(30);
        ASSERT_TRUE(h.settle());
        // Moves and score are read after the pieces have changed and the board has settled, so the
        // differences below belong to the swap alone.
        const int moves = h.num(NUM_MOVES);
        const int score = h.num(NUM_SCORE);
        h.swap(m);
        h.frames(2);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.num(NUM_MOVES), moves - 1) << "second style " << second;
        // The combination's own bonus (500 or more) dwarfs a line of three.
        EXPECT_GE(h.num(NUM_SCORE) - score, 500) << "second style " << second;
        EXPECT_EQ(h.checkInvariants(), "");
    }
}

TEST(Turn, AnIdleBoardShowsTheHintButNotDuringATutorial) {
    {
        // The two cases sit in blocks of their own so that the first harness is destroyed before
        // the second starts; the game keeps its play state in shared singletons.
        LevelHarness h;
        play(h, 13);
        h.frames(PlayContext::hintDelayFrames() + 2);
        EXPECT_TRUE(h.layer()->isHintShown());
        h.touchDown(h.centre(5, 5));
        EXPECT_FALSE(h.layer()->isHintShown());
        h.touchUp(h.centre(5, 5));
    }
    {
        LevelHarness h;
        // Calls start directly because play would mark the tutorial as done, and a pending
        // tutorial is what this half needs.
        h.start(11, 3);  // its tutorial is pending on a first run
        ASSERT_TRUE(h.ready());
        EXPECT_FALSE(h.layer()->isHintEnabled());
        h.frames(PlayContext::hintDelayFrames() + 2);
        EXPECT_FALSE(h.layer()->isHintShown());
        EXPECT_EQ(h.page()->adsPages, 0);  // and no advert page at the start
    }
}

// ---- score bar ----------------------------------------------------------------

TEST(ScoreBar, AScoreJumpingPastTwoThresholdsFiresBothStarsOnce) {
    LevelHarness h;
    play(h, 13);
    int t[3];
    PlayContext::starThresholds(t);
    // Puts the score halfway between the second and third thresholds. With thresholds 1000, 2000
    // and 4000 it is 3000: the first two sections are full and the third is at 50 percent.
    // Whole-number division can land half a point low, hence the tolerance on the third.
    PlayServices::saveNum(NUM_SCORE, t[1] + (t[2] - t[1]) / 2);
    h.layer()->updateGameScore();
    EXPECT_EQ(h.layer()->getStarEffectsFired(), 2);
    EXPECT_FLOAT_EQ(h.layer()->getScoreBar().percent[0], 100.f);
    EXPECT_FLOAT_EQ(h.layer()->getScoreBar().percent[1], 100.f);
    EXPECT_NEAR(h.layer()->getScoreBar().percent[2], 50.f, 0.1f);
    // The same score again must not fire the two stars a second time, so the count stays at 2.
    h.layer()->updateGameScore();
    EXPECT_EQ(h.layer()->getStarEffectsFired(), 2);
}

// ---- boosters --------------------------------------------------------------------

TEST(Boosters, HammerTakesStockAndGivesEnergyOnlyAboveLevelEight) {
    struct Case {
        int level;
        bool energy;
    } cases[] = {{7, false}, {13, true}};
    for (const Case& c : cases) {
        LevelHarness h;
        play(h, c.level);
        // With two in stock, a remainder of 1 proves that exactly one was taken.
        PlayServices::saveUser(UD_TOOL_BASE + 0, 2);
        const int moves = h.num(NUM_MOVES);
        h.layer()->toolsTouchEvent(nullptr, 0);
        // The mode is the booster's index plus one, which leaves 0 for no booster chosen: index 0
        // gives mode 1, index 2 gives 3 and index 3 gives 4.
        EXPECT_EQ(h.layer()->getToolMode(), 1);
        h.tap(5, 5);
        EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 0), 1) << c.level;
        // Read before the board is left to settle, so this is the hammer's own energy and not what
        // the cleared pieces send to the bottle later.
        EXPECT_EQ(h.num(NUM_ENERGY) > 0, c.energy) << c.level;
        h.frames(2);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.num(NUM_MOVES), moves) << "a hammer costs no move";
        EXPECT_EQ(h.layer()->getToolMode(), 0);
    }
}

TEST(Boosters, PressingAChosenBoosterAgainCancelsItWithoutTakingStock) {
    LevelHarness h;
    play(h, 13);
    PlayServices::saveUser(UD_TOOL_BASE + 2, 1);
    h.layer()->toolsTouchEvent(nullptr, 2);
    EXPECT_EQ(h.layer()->getToolMode(), 3);
    h.layer()->toolsTouchEvent(nullptr, 2);
    EXPECT_EQ(h.layer()->getToolMode(), 0);
    // Choosing a booster does not take it from stock; using it does. A cancelled choice therefore
    // has nothing to give back.
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 2), 1);
    // With the hammer chosen a touch never selects a piece for a swap.
    PlayServices::saveUser(UD_TOOL_BASE + 0, 1);
    h.layer()->toolsTouchEvent(nullptr, 0);
    h.touchDown(h.centre(1, 1));
    EXPECT_EQ(h.layer()->getSelected(0), nullptr);
    h.touchUp(h.centre(1, 1));
}

TEST(Boosters, WandRefusesSpecialAndLockedPiecesAndStaysChosen) {
    LevelHarness h;
    play(h, 14);  // ice blocks
    PlayServices::saveUser(UD_TOOL_BASE + 2, 1);
    h.layer()->toolsTouchEvent(nullptr, 2);
    int lr = 0, lc = 0;
    // Finds the first cell with both a lock and a piece in it. Rows start at 1, so lr still being
    // 0 means none was found, and both loops stop as soon as it is set.
    for (int r = 1; r <= 9 && !lr; ++r)
        for (int c = 1; c <= 9 && !lr; ++c)
            if (h.cell(r, c)->m_layer[LAYER_LOCK] && h.piece(r, c)) lr = r, lc = c;
    ASSERT_NE(lr, 0) << "level 14 has ice blocks";
    h.tap(lr, lc);
    // A refused tap changes neither the mode nor the stock, so the next tap uses the same wand
    // without choosing it again.
    EXPECT_EQ(h.layer()->getToolMode(), 3);
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 2), 1);
    // A plain piece takes the wand: it becomes a line clearer.
    const Move m = firstOf(h, false);
    h.tap(m.r1, m.c1);
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 2), 0);
    h.frames(60);
    // An emptied cell gives -1, which fails the check below with a readable value instead of
    // following a null pointer.
    const int style = h.piece(m.r1, m.c1) ? h.piece(m.r1, m.c1)->m_nStyle : -1;
    EXPECT_TRUE(style == 3 || style == 4) << style;
}

TEST(Boosters, FreeSwapCostsNoMoveEvenWhenItMatchesNothing) {
    LevelHarness h;
    play(h, 13);
    for (bool clearing : {false, true}) {
        // Stock is set back to one for each round, because the round before has used it up.
        PlayServices::saveUser(UD_TOOL_BASE + 3, 1);
        const int moves = h.num(NUM_MOVES);
        h.layer()->toolsTouchEvent(nullptr, 3);
        // If the mode were not set, the swap below would be an ordinary one and the move count
        // would mean something else, so the test stops here.
        ASSERT_EQ(h.layer()->getToolMode(), 4);
        h.swap(firstOf(h, clearing));
        EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 3), 0) << "taken when the swap starts";
        h.frames(2);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.num(NUM_MOVES), moves) << (clearing ? "clearing" : "idle") << " free swap";
        EXPECT_EQ(h.layer()->getToolMode(), 0);
        // The next ordinary swap costs a move again.
        if (!clearing) {
            // Shows that the exemption ends with the free swap and does not carry over to the swap
            // after it.
            h.swap(firstOf(h, true));
            h.frames(2);
            ASSERT_TRUE(h.settle());
            EXPECT_EQ(h.num(NUM_MOVES), moves - 1);
        }
    }
}

TEST(Boosters, ExtraMovesAndTutorialBoostersAreFree) {
    LevelHarness h;
    h.start(6, 3);  // tutorial pending: boosters cost no stock
    ASSERT_TRUE(h.ready());
    // With nothing in stock the booster must still work, and the stock must stay at 0 instead of
    // dropping to -1.
    PlayServices::saveUser(UD_TOOL_BASE + 4, 0);
    const int moves = h.num(NUM_MOVES);
    h.layer()->toolsTouchEvent(nullptr, 4);
    EXPECT_EQ(h.num(NUM_MOVES), moves + 5);
    EXPECT_EQ(PlayServices::user(UD_TOOL_BASE + 4), 0);
    EXPECT_EQ(h.num(NUM_ENERGY), 0);  // level 6 gains no energy
    ASSERT_TRUE(h.settle());
}

TEST(PreLevelItems, SevenMovesAndTheTutorialCellsOfLevelEight) {
    LevelHarness h;
    int base = 0;
    h.start(8, 3, [&] {
        // The move count is read inside the callback, where it does not yet include the items'
        // bonus. Read after start, it would already hold the seven extra moves and the comparison
        // would fail.
        base = h.num(NUM_MOVES);
        for (int k = 0; k < 3; ++k) CFileManager::sharedFileManager()->m_beforeTools[k] = 1;
    });
    ASSERT_TRUE(h.ready());
    EXPECT_EQ(h.num(NUM_MOVES), base + 7);
    // Level 8's pending tutorial puts the line clearer on (4, 5) and the bomb on (4, 6).
    ASSERT_NE(h.piece(4, 5), nullptr);
    ASSERT_NE(h.piece(4, 6), nullptr);
    // Two styles are line clearers, 3 and 4, and either will do; the bomb has the single style 5.
    const int s45 = h.piece(4, 5)->m_nStyle, s46 = h.piece(4, 6)->m_nStyle;
    EXPECT_TRUE(s45 == 3 || s45 == 4) << s45;
    EXPECT_EQ(s46, 5);
    // The rainbow's cell is not fixed as the other two are, so the whole board is searched for it.
    int rainbows = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (h.piece(r, c) && h.piece(r, c)->m_nStyle == 2) ++rainbows;
    EXPECT_GE(rainbows, 1);
}

// ---- energy and the ultimate --------------------------------------------------

TEST(Energy, ClearingFillsTheBottleFromLevelNineOnly) {
    // Level 8 lies just below the limit and 13 well above it.
    for (int level : {8, 13}) {
        LevelHarness h;
        play(h, level);
        h.swap(firstOf(h, true));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        // Energy arrives some time after the board has settled. Both levels get the same wait, so
        // a zero on level 8 means no gain and not a gain still on its way.
        h.frames(120);  // the sparks arrive
        EXPECT_EQ(h.num(NUM_ENERGY) > 0, level > 8) << level;
    }
}

TEST(Energy, QuickFillTakesOneFramePerStepToTheBrim) {
    LevelHarness h;
    play(h, 13);
    // A maximum below 60 makes the step truncate to zero, and a step left at zero would never fill
    // the bottle. Raised to 1, it stands at 29 after 29 frames and reaches 30 on the next.
    PlayContext::setEffectiveEnergyMax(30);
    PlayServices::saveNum(NUM_ENERGY, 0);
    h.layer()->chongmandazhao();
    EXPECT_EQ(h.layer()->getEnergyStep(), 0);  // 30 / 60, truncated; raised to 1 per frame
    h.frames(29);
    EXPECT_EQ(h.num(NUM_ENERGY), 29);
    h.frames(1);
    EXPECT_EQ(h.num(NUM_ENERGY), 30);
    EXPECT_FLOAT_EQ(h.page()->energyPercent, 100.f);
    // A few frames past the brim show that the filling has stopped and does not run over the
    // maximum.
    h.frames(5);
    EXPECT_EQ(h.num(NUM_ENERGY), 30);
}

TEST(Energy, TheUltimateNeedsAFullBottleAndStartsOnce) {
    LevelHarness h;
    play(h, 13);
    const int max = PlayContext::effectiveEnergyMax();
    // One point short is the closest miss: the press asks the page for the video and leaves rage
    // off.
    PlayServices::saveNum(NUM_ENERGY, max - 1);
    h.layer()->dazhaoTouchEvent(nullptr, 2);
    EXPECT_EQ(h.page()->watchVideo, 1);
    EXPECT_FALSE(h.layer()->isRage());
    PlayServices::saveNum(NUM_ENERGY, max);
    h.layer()->dazhaoTouchEvent(nullptr, 2);
    EXPECT_TRUE(h.layer()->isRage());
    h.layer()->dazhaoTouchEvent(nullptr, 2);  // in rage with a full bottle: nothing
    // The count is still 1 from the first press, so a press during rage neither asks for the video
    // again nor ends the rage.
    EXPECT_EQ(h.page()->watchVideo, 1);
    EXPECT_TRUE(h.layer()->isRage());
    h.frames(60);
    // Rage stays through ordinary play: nothing spends the energy.
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    EXPECT_TRUE(h.layer()->isRage());
    EXPECT_EQ(h.num(NUM_ENERGY), max);
}

TEST(Energy, TheUltimateBackdropShowsThePictureUnderEachPieceAndNothingOffIt) {
    // The backdrop is the screen-sized picture cut into the board's cells
    // and the rows above and below; where a cell reaches past the screen
    // (the left column, the top rows) its piece is cut to the picture, else
    // its texture coordinates leave the picture and get pinned to the edge.
    LevelHarness h;
    play(h, 13);
    PlayServices::saveNum(NUM_ENERGY, PlayContext::effectiveEnergyMax());
    h.layer()->dazhaoTouchEvent(nullptr, 2);
    ASSERT_TRUE(h.layer()->isRage());
    h.frames(120);
    eng::Node* batch = CDataCenter::sharedDataCenter()->m_pDazhaoBatch;
    ASSERT_NE(batch, nullptr);
    // An empty batch would let the loop below pass without checking anything.
    ASSERT_FALSE(batch->getChildren().empty());
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    bool reachesTheTop = false;
    for (eng::Node* child : batch->getChildren()) {
        auto* piece = dynamic_cast<eng::Sprite*>(child);
        ASSERT_NE(piece, nullptr);
        const eng::Rect texels = piece->getTextureRect();
        const eng::Rect shown = piece->getBoundingBox();
        SCOPED_TRACE(testing::Message() << "texels " << texels.origin.x << "," << texels.origin.y << " "
                                        << texels.size.width << "x" << texels.size.height);
        EXPECT_GE(texels.minX(), 0.f);
        EXPECT_GE(texels.minY(), 0.f);
        EXPECT_LE(texels.maxX(), float(piece->getTexture()->getPixelsWide()));
        EXPECT_LE(texels.maxY(), float(piece->getTexture()->getPixelsHigh()));
        // The texels under it: the picture covers the screen, top row first.
        EXPECT_FLOAT_EQ(shown.minX(), texels.minX());
        // Texture rows count down from the top while the stage's y counts up from the bottom, so
        // the vertical edge is mirrored. On a screen 1280 high, a piece starting at texel row 100
        // must have its upper edge at 1180.
        EXPECT_FLOAT_EQ(shown.maxY(), win.height - texels.minY());
        // Equal sizes mean one texel per screen point, so a piece that was cut has shrunk on
        // screen as well and is not stretched.
        EXPECT_FLOAT_EQ(shown.size.width, texels.size.width);
        EXPECT_FLOAT_EQ(shown.size.height, texels.size.height);
        reachesTheTop = reachesTheTop || shown.maxY() == win.height;
    }
    EXPECT_TRUE(reachesTheTop) << "the rows above the board reach the top of the screen";
}

// ---- end of level ------------------------------------------------------------------

TEST(End, TheReviveIsOfferedOnlyAfterTheTurnEndsAndTheBossHasThrown) {
    LevelHarness h;
    play(h, 12);
    CBossNode* boss = PlayContext::boss();
    ASSERT_NE(boss, nullptr);
    boss->mutableState().hp = boss->mutableState().maxHp = 500;  // no win by accident
    // Leaves the counter one turn short of the attack, so the turn about to be played sets it off.
    boss->mutableState().turnCounter = boss->state().attackInterval - 1;
    boss->mutableState().modes = {{1, 100}};
    // A single move left makes the same turn both the last one and the one in which the boss
    // attacks, which is where the order matters.
    PlayServices::saveNum(NUM_MOVES, 1);
    int throwsAtOffer = -1, phaseAtOffer = -1;
    bool bossBusyAtOffer = true;
    // Takes the values at the moment of the offer. Read after the loop they could not tell whether
    // the throw came before the offer or after it.
    h.page()->onFuhuo = [&] {
        throwsAtOffer = boss->getThrowsStarted();
        phaseAtOffer = h.layer()->getPhase();
        bossBusyAtOffer = boss->isBusy();
    };
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    // The offer may come some frames after the board has settled, so up to 200 more are run, one
    // at a time, until it appears.
    for (int i = 0; i < 200 && h.page()->fuhuoPages == 0; ++i) h.frames(1);
    ASSERT_EQ(h.page()->fuhuoPages, 1);
    EXPECT_GT(throwsAtOffer, 0);
    EXPECT_FALSE(bossBusyAtOffer);
    EXPECT_EQ(phaseAtOffer, PHASE_IDLE);
    // Reviving adds five moves one by one and play goes on.
    h.layer()->fuhuo();
    h.frames(70);
    EXPECT_EQ(h.num(NUM_MOVES), 5);
    ASSERT_TRUE(h.settle());
    EXPECT_TRUE(h.layer()->isGateOpen());
}

TEST(End, AWinSpendsTheRemainingMovesAsBonusAndRecordsTheResult) {
    LevelHarness h;
    play(h, 13);
    PlayServices::saveUser(UD_MAX_LEVEL, 13);
    PlayServices::saveUser(UD_LIFE, 2);
    const int totalStars = PlayServices::user(UD_TOTAL_STARS);
    // Setting the stone counter to zero and calling updateAim wins without a turn being played, so
    // all the starting moves are left to be turned into bonus.
    PlayServices::saveNum(NUM_AIM_STONE, 0);
    h.layer()->updateAim();  // the target is met: the level is won
    EXPECT_EQ(h.layer()->getEndState(), 1);
    const int moves = h.num(NUM_MOVES);
    ASSERT_GT(moves, 0);
    int bonusShots = 0, lastMoves = moves;
    h.onFrame = [&] {
        // Counts the frames on which the number of moves fell. It can equal the starting number
        // only if they went one at a time: two spent on one frame would count once and leave the
        // total short.
        if (h.num(NUM_MOVES) < lastMoves) ++bonusShots;
        lastMoves = h.num(NUM_MOVES);
    };
    ASSERT_TRUE(h.finish());
    EXPECT_EQ(bonusShots, moves);
    EXPECT_EQ(h.num(NUM_MOVES), 0);
    EXPECT_EQ(h.page()->completePages, 1);
    EXPECT_EQ(h.page()->fuhuoPages, 0);
    const int score = h.num(NUM_SCORE);
    // This is a lower bound, because pieces cleared by the bonus can add to the score.
    EXPECT_GE(score, moves * PlayContext::control(18));
    int t[3];
    PlayContext::starThresholds(t);
    EXPECT_EQ(PlayServices::user(UD_BEST_SCORE_BASE + 13), score);
    EXPECT_EQ(PlayServices::user(UD_TOTAL_STARS), totalStars + PlayRules::starsFor(score, t));
    // Level 13 was set as the highest reached, so winning it moves the record on to 14.
    EXPECT_EQ(PlayServices::user(UD_MAX_LEVEL), 14);
    EXPECT_EQ(PlayServices::user(UD_LIFE), 7);
}

// ---- enemies and companions ------------------------------------------------------

TEST(Boss, ThrowsIceLocksOnItsTurnAndAStunnedBossSkipsIt) {
    LevelHarness h;
    play(h, 12);
    CBossNode* boss = PlayContext::boss();
    ASSERT_NE(boss, nullptr);
    boss->mutableState().hp = boss->mutableState().maxHp = 500;
    boss->mutableState().modes = {{1, 100}};
    // An attack on every turn with two throws makes the number of throws after one swap
    // predictable.
    boss->mutableState().attackInterval = 1;
    boss->mutableState().throwsPerAttack = 2;
    boss->mutableState().hitsToStun = 0;
    const int locks = countLayer(h, LAYER_LOCK, 1);
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(boss->getThrowsStarted(), 2);
    EXPECT_GE(countLayer(h, LAYER_LOCK, 1), locks + 1);  // two throws may hit one cell
    EXPECT_EQ(h.checkInvariants(), "");
    // Stunned: the next turn throws nothing.
    boss->mutableState().stunned = true;
    // A stun of length 1 is used up by the next turn: the total stays at the two earlier throws,
    // and the boss is no longer stunned when that turn is over.
    boss->mutableState().stunLength = 1;
    h.swap(firstOf(h, true));
    h.frames(2);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(boss->getThrowsStarted(), 2);
    EXPECT_FALSE(boss->isStunned());
}

TEST(Boss, HitsFlyToTheBossAndItsLastHitPointWins) {
    LevelHarness h;
    play(h, 12);
    CBossNode* boss = PlayContext::boss();
    ASSERT_NE(boss, nullptr);
    // Only the current hit points are lowered. The maximum stays as the level set it, so the
    // page's copy can still be compared with it.
    boss->mutableState().hp = 1;
    EXPECT_EQ(h.page()->hpMax, boss->getMaxHp());
    // A clearing swap need not hurt the boss, so up to ten are tried; the 90 frames after each
    // give hits in flight time to arrive.
    for (int n = 0; n < 10 && h.layer()->getEndState() == 0; ++n) {
        h.swap(firstOf(h, true));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        h.frames(90);
    }
    // Exactly zero is expected even when one turn lands several hits on the single point that was
    // left.
    EXPECT_EQ(boss->getHp(), 0);
    EXPECT_EQ(h.page()->hp, 0);
    EXPECT_NE(h.layer()->getEndState(), 0);
    ASSERT_TRUE(h.finish());
}

TEST(Monster, JumpsToAnotherCellAfterEveryTurn) {
    LevelHarness h;
    play(h, 10);
    CGuaiShouNode* monster = PlayContext::monster();
    ASSERT_NE(monster, nullptr);
    // With fewer than two cells the monster would have nowhere else to jump.
    ASSERT_GE(monster->getCellCount(), 2);
    for (int n = 0; n < 3 && h.layer()->getEndState() == 0; ++n) {
        const int before = monster->getIndex();
        const int targets = h.num(NUM_AIM_MONSTER);
        h.swap(firstOf(h, true));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        // Once its counter is at zero the target is met, and a jump is no longer expected.
        if (h.num(NUM_AIM_MONSTER) == 0) break;
        EXPECT_NE(monster->getIndex(), before) << "turn " << n;
        // A turn may miss the monster, so the counter may stay the same but must not rise.
        EXPECT_LE(h.num(NUM_AIM_MONSTER), targets);
    }
}

TEST(Witch, SleepsWhenIdleWakesOnATouchAndKeepsHerVictoryPose) {
    LevelHarness h;
    play(h, 13);
    RoleNode* witch = PlayContext::witch();
    ASSERT_NE(witch, nullptr);
    // Eleven seconds at 60 frames a second, 660 frames without a touch.
    h.frames(60 * 11);
    EXPECT_EQ(witch->getState(), PlayRules::WITCH_SLEEP);
    h.touchDown(h.centre(5, 5));
    h.touchUp(h.centre(5, 5));
    EXPECT_EQ(witch->getState(), PlayRules::WITCH_NORMAL);
    h.layer()->gameWin();
    EXPECT_EQ(witch->getState(), PlayRules::WITCH_WIN);
    // Once she has won, neither a happy reaction nor falling asleep may replace the pose; both
    // requests must have no effect.
    witch->changeState(PlayRules::WITCH_HAPPY_LARGE);
    witch->changeState(PlayRules::WITCH_SLEEP);
    EXPECT_EQ(witch->getState(), PlayRules::WITCH_WIN);
}

TEST(Boss, EveryAttackKindLeavesItsObstacleOnTheBoard) {
    // Pairs each attack kind with the layer and value it should leave behind. Kinds 3 and 4 show
    // up in the box layer, as a piece's colour, while the others put a lock or a block into a
    // layer of their own.
    struct Case {
        int kind, layer, value;
    } cases[] = {
        {1, LAYER_LOCK, 1},          {2, LAYER_BLOCK, BLOCK_YANSHI},  {3, LAYER_BOX, COLOR_HUISE},
        {4, LAYER_BOX, COLOR_HEISE}, {5, LAYER_BLOCK, BLOCK_ZHANGYU}, {6, LAYER_BLOCK, BLOCK_LONGJUANFENG},
    };
    for (const Case& c : cases) {
        // Each kind gets a fresh level, so obstacles left by an earlier kind cannot enter the
        // count.
        LevelHarness h;
        play(h, 16);
        CBossNode* boss = PlayContext::boss();
        ASSERT_NE(boss, nullptr);
        boss->mutableState().hp = boss->mutableState().maxHp = 500;
        boss->mutableState().modes = {{c.kind, 100}};
        boss->mutableState().attackInterval = 1;
        boss->mutableState().throwsPerAttack = 1;
        boss->mutableState().hitsToStun = 0;
        const int before = countLayer(h, c.layer, c.value);
        h.swap(firstOf(h, true));
        h.frames(2);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(boss->getThrowsStarted(), 1) << "kind " << c.kind;
        // One throw cannot share a cell with another, so the count must rise by exactly one, where
        // the test with two throws can only ask for at least one.
        EXPECT_EQ(countLayer(h, c.layer, c.value), before + 1) << "kind " << c.kind;
        EXPECT_EQ(h.checkInvariants(), "") << "kind " << c.kind;
    }
}

TEST(Turn, ABoardThatCannotBeMadePlayableEndsTheLevelInsteadOfHanging) {
    LevelHarness h;
    play(h, 13);
    // Grey pieces never match and are never shuffled: no reshuffle can help.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (CBoxSprite* p = h.piece(r, c)) {
                // The colour is held both by the piece and in the cell's box layer. Both are set,
                // and updateBoxArr is called afterwards, before the board is searched for possible
                // moves.
                p->setCode(COLOR_HUISE);
                h.cell(r, c)->m_layer[LAYER_BOX] = COLOR_HUISE;
            }
    h.map()->updateBoxArr();
    ASSERT_FALSE(h.map()->checkIsHasBoxDelete());
    // No swap can clear anything on this board, and a swap without a match is not a turn, so a
    // hammer blow is what brings the turn to its end.
    PlayServices::saveUser(UD_TOOL_BASE + 0, 1);
    h.layer()->toolsTouchEvent(nullptr, 0);
    h.tap(5, 5);  // a turn, whose end looks for a possible move
    bool ended = false;
    // The limit is 7200 frames, two minutes at 60 a second. The loop ends when the revive is
    // waiting or when the board is idle with a possible move; the checks after it accept only the
    // first.
    for (int i = 0; i < 60 * 120 && !ended; ++i) {
        h.frames(1);
        ended = h.reviveWaiting() || (h.idle() && h.map()->checkIsHasBoxDelete());
    }
    ASSERT_TRUE(ended) << "the level hung on a board without moves: phase " << h.layer()->getPhase() << " pending "
                       << h.layer()->getPendingPhase() << " gate " << h.layer()->isGateOpen() << " effect "
                       << h.layer()->isEffectBusy() << " tool " << h.layer()->getToolMode() << " turns "
                       << h.layer()->getTurnsPlayed() << " busy:" << h.describeBusy();
    // The board engine's reshuffle gives up on an all-grey board, so the
    // level ends as lost rather than waiting for a move that cannot come.
    EXPECT_TRUE(h.reviveWaiting());
    EXPECT_TRUE(h.layer()->isBoardStuck());
    // The hammer itself costs no move, so the zero comes from the level being ended as lost.
    EXPECT_EQ(h.num(NUM_MOVES), 0);
}

TEST(Targets, ThreeColourTargetsLandInTheirSlotsAndOnlyTheirColoursCount) {
    LevelHarness h;
    play(h, 15);  // collects colours 2, 4 and 5
    h.frames(60);
    EXPECT_EQ(CGameLayer::TargetCount, 3);
    const eng::Vec2 slots[3] = {{-92, 20}, {0, 20}, {92, 20}};  // side by side
    // In the order of the slots: the icon in slot k must show colours[k].
    const int colours[3] = {2, 4, 5};
    for (int k = 0; k < 3; ++k) {
        CBoxSprite* icon = h.layer()->getAimBox(k);
        ASSERT_NE(icon, nullptr) << k;
        EXPECT_EQ(icon->m_nValue, colours[k]);
        EXPECT_NEAR(icon->getPositionX(), slots[k].x, 0.01f) << k;
        EXPECT_NEAR(icon->getPositionY(), slots[k].y, 0.01f) << k;
        EXPECT_FLOAT_EQ(icon->getScale(), 0.72f);
    }
    // With three targets the fourth place must hold no icon at all.
    EXPECT_EQ(h.layer()->getAimBox(3), nullptr);
    // Meeting all three wins; a colour the level does not ask for is no target.
    for (int c : colours) PlayServices::saveNum(NUM_AIM_COLOR1 + c - 1, 0);
    // Target counters follow one another by colour, starting with colour 1, so colour 4 is at
    // NUM_AIM_COLOR1 + 3. With these three at zero the level must be won.
    h.layer()->updateAim();
    EXPECT_EQ(h.layer()->getEndState(), 1);
}

TEST(Turn, TheComboDecidesTheSoundsAndThePraiseWordOfATurn) {
    // combo 1: nothing; 2: the combo sound only; 3-4 good; 5-6 cool; 7+ perfect.
    auto expected = [](int combo) -> std::string {
        // Tested from the highest limit down, so the first that fits decides: a combo of 5 fails
        // the test for 7 and gives cool. The empty string equals none of the three words, so below
        // 3 all of them must stay silent.
        if (combo >= 7) return "music/perfect.ogg";
        if (combo >= 5) return "music/cool.ogg";
        if (combo >= 3) return "music/good.ogg";
        return "";
    };
    std::set<int> seen;
    // How long a cascade gets depends on the board, so up to eight seeds of six turns are played
    // until all three kinds of turn have been seen.
    for (unsigned seed = 1; seed <= 8 && seen.size() < 3; ++seed) {
        LevelHarness h;
        play(h, 13, seed);
        auto* audio = eng::AudioEngine::getInstance()->useSilentBackend();
        for (int n = 0; n < 6 && h.layer()->getEndState() == 0 && !h.reviveWaiting(); ++n) {
            // Emptied before each swap, so the list holds the sounds of this turn alone.
            audio->clearRequests();
            h.swap(firstOf(h, true));
            h.frames(2);
            ASSERT_TRUE(h.settle());
            h.frames(120);  // the praise word comes at the end of the cascade
            // The combo can still be read after the wait because it is the next touch that resets
            // it.
            const int combo = h.num(NUM_COMBO);
            const auto played = audio->playedEffects();
            auto has = [&](const std::string& f) { return std::find(played.begin(), played.end(), f) != played.end(); };
            EXPECT_EQ(has("music/combo.ogg"), combo >= 2) << "combo " << combo;
            for (const char* word : {"music/good.ogg", "music/cool.ogg", "music/perfect.ogg"})
                EXPECT_EQ(has(word), expected(combo) == word) << "combo " << combo << " " << word;
            // Combos of 3 and more are stored as 3, which leaves three kinds: 1, 2 and 3 or more.
            seen.insert(std::min(combo, 3));
        }
    }
    EXPECT_GE(seen.size(), 2u);  // at least two kinds of turn were seen
}

TEST(Turn, TheNoMoreMovesWordFadesInWhileItShrinks) {
    LevelHarness h;
    play(h, 13);
    // Grey pieces never match: the turn after the hammer ends on a board
    // without a possible move, which shows the word.
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            if (CBoxSprite* p = h.piece(r, c)) {
                p->setCode(COLOR_HUISE);
                h.cell(r, c)->m_layer[LAYER_BOX] = COLOR_HUISE;
            }
    h.map()->updateBoxArr();
    PlayServices::saveUser(UD_TOOL_BASE + 0, 1);
    h.layer()->toolsTouchEvent(nullptr, 0);
    h.tap(5, 5);
    // The word is the only picture among the floating labels (the end of a
    // cascade without praise holds a plain node).
    auto word = [&]() -> eng::Sprite* {
        // The tag is shared with the plain node, so the cast to a sprite is what tells the word
        // from it.
        for (eng::Node* n : h.layer()->getUiGroup()->getChildren())
            if (n->getTag() == 8888)
                if (auto* s = dynamic_cast<eng::Sprite*>(n)) return s;
        return nullptr;
    };
    // Advances one frame at a time to catch the word on its first frame, while it is still nearly
    // transparent; the limit is 1200 frames, or 20 seconds.
    for (int f = 0; f < 60 * 20 && !word(); ++f) h.frames(1);
    eng::Sprite* w = word();
    ASSERT_NE(w, nullptr) << "the word never showed";
    // At 60 frames a second the fade takes 18 frames, about 14 of the 255 opacity steps per frame.
    // After one frame that is about 14, after nine about 127, and after nineteen the full 255; the
    // limits leave room around these values.
    EXPECT_LT(w->getOpacity(), 40);  // one frame of its 0.3 s fade-in
    h.frames(8);                     // half of it
    EXPECT_GT(w->getOpacity(), 60);
    EXPECT_LT(w->getOpacity(), 200);
    h.frames(10);
    EXPECT_EQ(w->getOpacity(), 255);
}
