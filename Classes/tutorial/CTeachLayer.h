// The overlay that runs one guided tutorial, step by step: the step's picture
// (a dimmed screen with the cells or button to touch left lit), its text box,
// often a pointing hand, and the touch gate that lets only the step's cells or
// button through. The level play creates it when the level opens; the level
// start dialog creates it for the pre-level item tutorials of levels 8, 25
// and 29, whose last step continues in the level.
//
// How a step ends: a capturing step on the first touch anywhere; a step with
// the advance flag when the level play clears its hand (the demonstrated
// button press), once the picture has faded out; a board step when the turn
// its swap started ends (the level play calls next()); the dialog steps on
// the dialog's item and start buttons.
#pragma once

#include "engine/scene/Layer.h"
#include "tutorial/TeachSteps.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng
namespace KITE_GAME_LIB {
class TeachPage;
}

class CTeachLayer : public eng::Layer {
public:
    static constexpr int kHandTag = 2000;
    static constexpr float kFadeTime = 0.3f;

    static CTeachLayer* create();
    // 1 from the moment a step is built until a touch of that step ends.
    static int IsTeachTouchBegan;
    // The step text the linker resumes from (user data UD_TEACH_STEP).
    static void setLinkerStep(int step);
    static int linkerStep();

    void createTeach(int level, int step);
    void next();
    void cleanHand();
    void clearHand() { cleanHand(); }
    bool checkIsCanTouch(const eng::Vec2& point) const;
    void createHand();
    void end();
    eng::Vec2 getPos(int row, int col) const;

    // ---- the level start dialog's side (levels 8, 25, 29) ------------------
    // The dialog's overlay for a level whose item tutorial is pending, with
    // step 1 built; null for any other level or when the tutorial is done.
    static CTeachLayer* createForLevelDialog(int level);
    // The dialog block the current step lets through (the item 17-19 or
    // start 2); -1 when the dialog part is over.
    int dialogBlock() const;
    bool dialogAllows(int block) const { return block >= 0 && block == dialogBlock(); }
    // The dialog reports a release on one of its blocks: the allowed one
    // moves the tutorial on (true), any other does nothing (false).
    bool dialogPressed(int block);

    // ---- state, for the level play, the tools and tests ----------------------
    int getLevel() const { return m_nLevel; }
    int getStep() const { return m_nStep; }
    bool isStep(int level, int step) const { return m_nLevel == level && m_nStep == step; }
    bool isEnded() const { return m_bEnded; }
    bool isOnDialog() const { return m_bOnDialog; }
    bool isAdvance() const { return m_bAdvance; }
    bool isCapturing() const { return m_bCapture; }
    bool handShown() const { return getChildByTag(kHandTag) != nullptr; }
    bool isHandCleaned() const { return m_bCleaned; }
    // The step's swap (or cell) no longer does anything on the board: the
    // gate then lets every legal move through, so the player is never stuck.
    bool isGateRelaxed() const;
    TeachSteps::Step currentStep() const { return TeachSteps::step(m_nLevel, m_nStep); }
    int getTextIndex() const { return m_nTextIndex; }
    eng::Sprite* getPicture() const { return m_pPicture; }
    KITE_GAME_LIB::TeachPage* getTextBox() const { return m_pTextBox; }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override { onTouchEnded(touch); }
    void onEnter() override;

private:
    CTeachLayer() = default;
    void waitCallBack(int generation);
    void cleanHoleSpCallBack(int generation);
    void runStepAction();
    void placeAtScreenOrigin();
    bool demonstratedMoveWorks() const;

    int m_nLevel = 0;
    int m_nStep = 0;
    bool m_bAdvance = false;
    bool m_bCapture = false;
    eng::Sprite* m_pPicture = nullptr;
    KITE_GAME_LIB::TeachPage* m_pTextBox = nullptr;

    // Bookkeeping of this implementation.
    int m_nGeneration = 0;        // one per built step: late callbacks of an old step do nothing
    int m_nTouchGeneration = -1;  // the step in which the touch in progress began
    int m_nTextIndex = -1;
    bool m_bCleaned = false;
    bool m_bActionDone = false;
    bool m_bEnded = false;
    bool m_bOnDialog = false;
};
