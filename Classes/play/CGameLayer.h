// One level in play: owns the board for the length of the level and drives
// it through a turn state machine evaluated once per frame. A step that
// starts animations writes the pending phase; the pending phase becomes
// current on the first frame on which nothing is busy, so two animated steps
// never overlap.
#pragma once

#include <string>
#include <vector>

#include "board/BoardListener.h"
#include "board/BoardTypes.h"
#include "engine/scene/Layer.h"
#include "play/PlayRules.h"

class CGameMap;
class CBoxSprite;
class CGameRect;
class CArcMoveNode;
class CTeachLayer;
class ILevelPage;
namespace eng {
class RenderCache;
class Sprite;
class SpriteBatchNode;
class Node;
}  // namespace eng

class CGameLayer : public eng::Layer, public CBoardListener {
public:
    // Target icons shown at once: every colour of a collect level.
    static constexpr size_t kMaxAimIcons = 6;
    // Where icon k of n targets rests, in the target area, and its scale.
    static void aimPlace(int n, int k, eng::Vec2& pos, float& scale);
    // page: the hosting page (not owned; may be null for a bare level).
    static CGameLayer* create(ILevelPage* page);
    ~CGameLayer() override;

    void onEnter() override;
    void onExit() override;

    // ---- the input gate and the turn ----------------------------------
    static bool m_bIsCanTouch;
    static int TargetCount;
    void setTouch(bool open);

    // Touches forwarded by the page, in design points. touchBegan always
    // claims the touch.
    bool touchBegan(const eng::Vec2& point);
    void touchMoved(const eng::Vec2& point);
    void touchEnded(const eng::Vec2& point);

    // ---- page-facing -----------------------------------------------------
    void updateStep();
    void updateToolsNum();
    void initGameTools();
    void initAim();
    void updateScoreBar();
    void updateEnergy();
    void updateBossHp();
    void updateAim();

    // Boosters (id 0..4) and the ultimate button.
    void toolsTouchEvent(eng::Node* button, int id);
    void dazhaoTouchEvent(eng::Node* button, int event);
    void chongmandazhao();
    void watchVideoCallBack();
    void showAdsEffect();
    void fuhuo();

    // ---- reported by the board ----------------------------------------------
    void updateGameScore() override;
    void createAimBox(int a, int b, eng::Vec2 point, int row, int col) override;
    void createHurtBox(int kind, int colour, eng::Vec2 point) override;
    void createXiaoXingxing(eng::Vec2 point) override;
    void quanxiaodonghua(eng::Vec2 point) override;
    bool bossCanBeHurtBy(int colour) override;
    void monsterHitAt(int row, int col, float delay) override;
    void jarChangeState(int state) override { jarState(state); }
    void updateAimDisplay() override { updateAim(); }
    void addToParticlePool(eng::Node* particle, int frames) override;

    void hurtCallBack(CArcMoveNode* node);
    void gameWin();

    // ---- read-only view for tools and tests -------------------------------
    CGameMap* getGameMap() const { return m_pGameMap; }
    int getPhase() const;
    int getPendingPhase() const;
    bool isGateOpen() const { return m_bIsCanTouch; }
    int getEndState() const { return m_nEndState; }
    int getBonusState() const { return m_nBonusState; }
    bool isBonusRunning() const { return m_nEndState == PlayRules::END_FINISHING; }
    bool isRage() const;
    int getToolMode() const { return m_nToolMode; }
    bool isPlaying() const { return m_bStepRunning; }
    bool isFinished() const { return m_bResultShown; }
    bool isReviveOffered() const { return m_bReviveOffered; }
    bool isEffectBusy() const { return m_bEffectBusy; }
    bool isHintShown() const { return m_bHintShown; }
    bool isHintEnabled() const { return m_bHintEnabled; }
    CBoxSprite* getSelected(int i) const { return m_pSelected[i]; }
    int getEnergyStep() const { return m_nEnergyStep; }
    const PlayRules::ScoreBar& getScoreBar() const { return m_scoreBar; }
    int getStarEffectsFired() const { return m_nStarEffects; }
    CBoxSprite* getAimBox(int slot) const { return m_aimBoxes[slot]; }
    eng::Node* getUiGroup() const { return m_pUiGroup; }
    eng::SpriteBatchNode* getBoxBatchA() const { return m_pBoxBatchA; }
    int getTurnsPlayed() const { return m_nTurns; }
    int getSpecialFirings() const { return m_nSpecialFirings; }
    CTeachLayer* getTeachLayer() const { return m_pTeachLayer; }
    // The tutorial has finished: forget its overlay, hints on again.
    void teachEnded();
    ILevelPage* getPage() const { return m_pPage; }
    // The board ended a turn without any possible move and could not be made
    // playable: the level is lost (no move left to make).
    bool isBoardStuck() const { return m_bBoardStuck; }

private:
    explicit CGameLayer(ILevelPage* page);
    bool init();

    // Life cycle (entering the scene, set-up, opening).
    void initStep(float);
    void gameBeginTimeStep(float);
    void goFinish(eng::Node* armature);
    void createTeachLayer();
    void gameStep(float dt);
    void onSleepCallBack(float);
    void fuhuoWaitTimeStep(float);
    void reviveOffer();
    void matcheCallBack();
    void boardStuck();
    void dispatch(int phase);
    void onSwapped();
    void onFallen();
    void onSettled();
    void onTurnEnd();

    // Touch and hint.
    void chooseBoxSprite(CBoxSprite* piece);
    void controlRect();
    void clearSelection();
    void tiShi();
    void stopTishi();

    // Targets and labels.
    void initTarget(float);
    void buildScoreBar();
    void showCombo();
    void showLabel(int kind);
    void layoutAim(int slot, int count, eng::Vec2& pos, float& scale) const;
    CBoxSprite* makeAimIcon(int a, int b, int slot, bool withLabel, int count);
    void setAimLabel(CBoxSprite* icon, int value);
    void tickAim(CBoxSprite* icon);
    void flyIconHome(CBoxSprite* icon, const eng::Vec2& dest);
    std::vector<int> colourTargets() const;
    void hideEarlierWords(const std::string& kind);

    // Boosters and shots.
    void chuiziEffect(const eng::Vec2& point);
    void chuiziCallBack(const eng::Vec2& point);
    void chuiziCleanCallBack(eng::Node* hammer);
    void pingziEffect(CBoxSprite* piece);
    void pingziTimeStep(float);
    void addStep();
    void addStepCleanCallBack(eng::Node* fx);
    void boosterEnergy(int id);
    bool teachPending() const;
    int teachStep() const;
    void clearTeachHand();
    void removeToolMark();
    void markTool(eng::Node* button);
    void createBeforeTool(float);
    void beforeToolFinish(eng::Node* armature, int tag);
    void beforeTimeStep(float);
    void beforeAddStep(float);
    void beforezhadanStep(float);
    void beforeItemDone();
    enum ShotKind { SHOT_LINE, SHOT_BOMB, SHOT_RAINBOW, SHOT_GIFT, SHOT_BONUS };
    CBoxSprite* shotTarget(ShotKind kind);
    void shoot(const eng::Vec2& from, CBoxSprite* target, ShotKind kind, bool pulse);
    void shotArrived(CBoxSprite* target, ShotKind kind);
    void showAds();

    // Ultimate skill.
    void xiaoCallBack(eng::Node* particle);
    void dazhaokaiqidonghua();
    void dazhaobeijing();
    void dazhaoshuaijianStep(float);
    void endDazhao(const eng::Vec2& at, bool animated);
    void dazhaojieshudonghuaFinish(eng::Node* armature);
    void removeDazhaoLook();
    void fullEnemyStep(float);

    // Bonus time and the end.
    void WinCallBack(eng::Node* label);
    void youwinFinish(eng::Node* armature);
    void winLabelCallBack();
    void cleanAllSpecialBox();
    void bounsTimeBeginStep(float);
    void bounstimeFinish(eng::Node* armature);
    void bounsUpCallBack();
    void bounsTime();
    void bounsTimeStep(float);
    void waitStep(float);
    void gameEnd();
    void winWaitTimeStep(float);
    void createWinLayer();
    void createFuhuoLayer();
    void addFuhuoStep(float);

    // Enemies.
    void enemiesAct();

    int level() const;
    int mode() const;
    bool bossLevel() const;
    void witchState(int state);
    void jarState(int state);

    // ---- members, in the order of the level's data ----------------------
    CGameMap* m_pGameMap = nullptr;
    eng::SpriteBatchNode* m_pDazhaoBatch = nullptr;
    eng::SpriteBatchNode* m_pBoxBatchA = nullptr;
    eng::Node* m_pBoxBatchB = nullptr;  // plain node: board elements are not sprites
    // What stands still while the level plays, drawn once into a picture:
    // the cells' back tiles, and the board's edges.
    eng::RenderCache* m_pBackCache = nullptr;
    eng::RenderCache* m_pEdgeCache = nullptr;
    bool m_bTouching = false;
    eng::Vec2 m_touchBegin;
    eng::Vec2 m_touchNow;
    CBoxSprite* m_pSelected[2] = {nullptr, nullptr};
    eng::Sprite* m_pRectSprite = nullptr;
    eng::Sprite* m_pStarBar = nullptr;
    eng::Node* m_pUiGroup = nullptr;
    bool m_bHintEnabled = true;
    int m_nHintFrames = 0;
    bool m_bHintShown = false;
    std::vector<CBoxSprite*> m_hintBoxes;
    std::vector<std::string> m_preloads;  // pictures started for this level
    int m_nToolMode = PlayRules::TOOL_NONE;
    eng::Node* m_pToolMark = nullptr;
    bool m_bEffectBusy = false;
    bool m_bClearingSpecials = false;
    CBoxSprite* m_aimBoxes[kMaxAimIcons] = {};
    int m_nEndState = PlayRules::END_PLAYING;
    int m_nBonusState = 0;
    bool m_bCheckDeadBoard = false;
    CBoxSprite* m_pWandTarget = nullptr;
    int m_nAddStepTicks = 0;
    int m_nBeforeTools = 0;
    int m_nBeforeToolsDone = 0;
    int m_nEnergyStep = 0;
    bool m_bPieceInFlight = false;
    bool m_bSkipEnemyTurn = false;

    // Bookkeeping of this implementation.
    ILevelPage* m_pPage = nullptr;
    CTeachLayer* m_pTeachLayer = nullptr;
    eng::Node* m_pToolButton = nullptr;  // the button carrying the mark
    PlayRules::ScoreBar m_scoreBar;
    int m_nStarEffects = 0;
    bool m_bStepRunning = false;
    bool m_bResultShown = false;
    bool m_bReviveOffered = false;
    bool m_bWinShown = false;  // the win banner has been started
    bool m_bBoardStuck = false;
    int m_nCascadeLabels = 0;  // end-of-cascade labels still running
    int m_nTurns = 0;
    int m_nDeadBoardRetries = 0;
    int m_nSpecialFirings = 0;
    int m_nShots = 0;
    bool m_bDrainRunning = false;
    bool m_bFillRunning = false;
    int m_nFillTarget = 0;
    bool m_bDazhaoEndPending = false;
    bool m_bTargetsBuilt = false;
    std::vector<int> m_targetColours;  // the collect level's colours, fixed when the icons are built
};
