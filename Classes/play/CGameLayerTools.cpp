// Boosters, pre-level items, shots and the advert gift.
#include <cmath>

#include "board/CBoxSprite.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "bridge/SmsHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "play/CGameLayer.h"
#include "play/CParticleNode.h"
#include "play/ILevelPage.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/ShakeAction.h"
#include "tutorial/CTeachLayer.h"

namespace {
constexpr int kMarkTag = 100;
constexpr int kShotLifetime = 120;  // frames an arrival or shot effect stays in the pool

// One pair of getRect arguments for each kind of shot. A first number of 0 means none, and only
// that number is tested.
struct FixedCells {
    int level;
    int line[2];
    int bomb[2];
    int rainbow[2];
};
// Cells the tutorial levels' shots land on while their tutorial is pending;
// {0, 0} = none (the board hands out a piece as usual).
const FixedCells kFixed[] = {
    {8, {4, 5}, {4, 6}, {0, 0}},   {9, {5, 8}, {8, 6}, {0, 0}},   {10, {5, 1}, {2, 3}, {0, 0}},
    {11, {5, 1}, {7, 5}, {0, 0}},  {21, {7, 3}, {9, 7}, {0, 0}},  {25, {0, 0}, {0, 0}, {3, 5}},
    {38, {4, 4}, {9, 6}, {6, 4}},  {41, {1, 6}, {5, 2}, {9, 5}},  {61, {3, 5}, {7, 4}, {5, 2}},
    {121, {3, 1}, {7, 1}, {5, 9}}, {151, {3, 4}, {6, 4}, {2, 3}}, {181, {2, 4}, {9, 4}, {3, 5}},
};
}  // namespace

void CGameLayer::boosterEnergy(int id) {
    if (PlayContext::rage() || level() <= 8) return;
    // Each booster has its own gain, at entry 26 + id: id 2 reads entry 28. The sum passes through
    // clampEnergy before it is saved.
    const int gain = PlayContext::control(26 + id);
    const int max = PlayContext::effectiveEnergyMax();
    PlayServices::saveNum(NUM_ENERGY, PlayRules::clampEnergy(PlayServices::num(NUM_ENERGY) + gain, max));
    updateEnergy();
}

// Takes away the mark and forgets its button. m_nToolMode is left alone, so a caller that drops
// the booster must reset it too.
void CGameLayer::removeToolMark() {
    if (m_pToolMark) {
        m_pToolMark->removeFromParent();
        m_pToolMark = nullptr;
    }
    m_pToolButton = nullptr;
}

void CGameLayer::markTool(eng::Node* button) {
    removeToolMark();
    eng::Sprite* mark = PlayFx::sprite("img/toolchoose.png");
    mark->runAction(
        eng::RepeatForever::create(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(0.5f))));
    if (button) {
        const eng::Size size = button->getContentSize();
        mark->setPosition(size.width / 2, size.height / 2);
        button->addChild(mark, 10, kMarkTag);
    } else {
        // No button node (a bare level): the mark still records the choice.
        addChild(mark, 10, kMarkTag);
    }
    m_pToolMark = mark;
    m_pToolButton = button;
}

// A second press on the marked booster puts it back. Another press drops the old mark: the first
// three boosters set a new one and m_nToolMode and wait to be used, the other two act at once and
// leave TOOL_NONE.
void CGameLayer::toolsTouchEvent(eng::Node* button, int id) {
    // A booster press drops the selection and the hint.
    clearSelection();
    stopTishi();
    // The chosen booster pressed again is put back.
    const bool sameButton =
        m_pToolMark && m_pToolButton == button && (!button || button->getChildByTag(kMarkTag) == m_pToolMark);
    // sameButton must be worked out before removeToolMark, which clears both pointers it compares.
    // It also asks the button for its mark, since an equal pointer alone does not show that the
    // mark still hangs there.
    if (sameButton && m_nToolMode != PlayRules::TOOL_NONE) {
        PlayFx::sound("music/fanhui.mp3");
        removeToolMark();
        m_nToolMode = PlayRules::TOOL_NONE;
        return;
    }
    PlayFx::sound("music/dianjidaoju.mp3");
    removeToolMark();
    const int lv = level();
    const int step = teachStep();
    // Choose the booster, or use it at once.
    switch (id) {
        case PlayRules::BOOSTER_CHUIZI:
        case PlayRules::BOOSTER_MOFABANG:
        case PlayRules::BOOSTER_JIAOHUAN:
            // Nothing is taken from the stock yet; chuiziEffect and pingziEffect do so when their
            // booster is used.
            markTool(button);
            m_nToolMode = PlayRules::toolModeOf(id);
            // Clears the tutorial hand only at the step that asks for this very press.
            if ((id == PlayRules::BOOSTER_CHUIZI && lv == 11 && step == 1) ||
                (id == PlayRules::BOOSTER_MOFABANG && lv == 38 && (step == 1 || step == 3)) ||
                (id == PlayRules::BOOSTER_JIAOHUAN && lv == 6 && step == 1))
                clearTeachHand();
            break;
        case PlayRules::BOOSTER_SHUFFLE:
            PlayFx::sound("music/chongpai.mp3");
            setTouch(false);
            stopTishi();
            PlayContext::setPendingPhase(PHASE_SHUFFLE);
            m_pGameMap->checkBoxIsOK();
            // While a tutorial is pending the booster is free.
            if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + PlayRules::BOOSTER_SHUFFLE, -1);
            updateToolsNum();
            m_nToolMode = PlayRules::TOOL_NONE;
            if (lv == 28 && step == 1) clearTeachHand();
            boosterEnergy(PlayRules::BOOSTER_SHUFFLE);
            break;
        case PlayRules::BOOSTER_ADD_STEP:
            // addStep only plays the effect. The five moves count from here on, while the effect
            // refreshes the page's counter when its last animation ends.
            addStep();
            m_nToolMode = PlayRules::TOOL_NONE;
            PlayServices::changeNum(NUM_MOVES, 5);
            if (lv == 6 && step == 3) clearTeachHand();
            if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + PlayRules::BOOSTER_ADD_STEP, -1);
            updateToolsNum();
            boosterEnergy(PlayRules::BOOSTER_ADD_STEP);
            break;
        default: break;
    }
}

// ---- hammer -----------------------------------------------------------------

void CGameLayer::chuiziEffect(const eng::Vec2& point) {
    CGameRect* cell = m_pGameMap->checkIsTouchBox(point);
    // A touch outside the cells spends nothing and leaves the hammer chosen.
    if (!cell) return;
    const eng::Vec2 origin = PlayContext::origin();
    // Cells are 80 apart, with rows counted downwards: row 3, column 2 gives left = origin.x + 160
    // and top = origin.y - 240, so the hammer stands at (origin.x + 275, origin.y - 260).
    const float left = origin.x + 80.f * PlayBoard::col(cell);
    const float top = origin.y - 80.f * PlayBoard::row(cell);
    eng::Sprite* hammer = PlayFx::sprite("img/chuizi.png");
    hammer->setAnchorPoint(eng::Vec2(0.9f, 0.1f));
    hammer->setPosition(left + 115.f, top - 20.f);
    hammer->setOpacity(0);
    addChild(hammer, 30);
    // Stays set until chuiziCleanCallBack, which the sequence calls after 1.75 s.
    m_bEffectBusy = true;
    // The hammer turns slowly until 1.2 s and strikes back from 1.2 to 1.25 s; the 1.22 s of the
    // timer below fall inside that stroke, so the two must be changed together.
    hammer->runAction(eng::Sequence::create(eng::FadeIn::create(0.2f), eng::DelayTime::create(0.2f),
                                            eng::RotateBy::create(0.8f, 100.f), eng::RotateBy::create(0.05f, -130.f),
                                            eng::DelayTime::create(0.2f), eng::FadeOut::create(0.3f),
                                            eng::CallFuncN::create([this](eng::Node* n) { chuiziCleanCallBack(n); })));
    if (level() == 11 && teachStep() == 2) clearTeachHand();
    // The hammer is spent.
    m_nToolMode = PlayRules::TOOL_NONE;
    PlayBoard::clearTornadoStay(m_pGameMap);
    if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + PlayRules::BOOSTER_CHUIZI, -1);
    updateToolsNum();
    m_bSkipEnemyTurn = true;
    boosterEnergy(PlayRules::BOOSTER_CHUIZI);
    // The blow lands as the swing ends.
    scheduleOnce([this, point](float) { chuiziCallBack(point); }, 1.22f, "chuiziCallBack");
}

// Lands the blow. The cell is looked up again from the point, because the board may have changed
// during the swing.
void CGameLayer::chuiziCallBack(const eng::Vec2& point) {
    PlayFx::sound("music/chuiziza.mp3");
    CGameRect* cell = m_pGameMap->checkIsTouchBox(point);
    showCombo();
    PlayContext::setPendingPhase(PHASE_CLEARING);
    if (cell) {
        PlayBoard::markAreaHit(cell);
        cell->hurt(0);
        m_pGameMap->updateBoxArr();
    }
    removeToolMark();
    m_nToolMode = PlayRules::TOOL_NONE;
    eng::Sprite* ring = PlayFx::sprite("img/guangquan.png");
    if (cell) ring->setPosition(m_pGameMap->getPos(PlayBoard::row(cell), PlayBoard::col(cell)));
    ring->setScale(0.1f);
    addChild(ring, 29);
    ring->runAction(eng::ScaleTo::create(0.5f, 1.f));
    ring->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.3f), eng::FadeOut::create(0.2f), eng::RemoveSelf::create()));
    if (eng::Node* scene = eng::Director::getInstance()->getRunningScene())
        scene->runAction(ShakeAction::create(0.5f, 5.f));
}

void CGameLayer::chuiziCleanCallBack(eng::Node* hammer) {
    if (hammer) hammer->removeFromParent();
    m_bEffectBusy = false;
}

// ---- magic wand -----------------------------------------------------------------

void CGameLayer::pingziEffect(CBoxSprite* piece) {
    PlayFx::sound("music/mofabangdian.mp3");
    m_pWandTarget = piece;
    // The piece may leave the board during the 0.8 s before pingziTimeStep, so it is retained here
    // and released there.
    PlayBoard::retain(piece);
    m_bEffectBusy = true;
    eng::Node* fx = PlayFx::armature("ping", 0, [](eng::Node* n) { n->removeFromParent(); });
    fx->setPosition(PlayBoard::position(piece));
    addChild(fx, 30);
    scheduleOnce([this](float dt) { pingziTimeStep(dt); }, 0.8f, "pingziTimeStep");
    if (!teachPending()) PlayServices::changeUser(UD_TOOL_BASE + PlayRules::BOOSTER_MOFABANG, -1);
    updateToolsNum();
    boosterEnergy(PlayRules::BOOSTER_MOFABANG);
    m_nToolMode = PlayRules::TOOL_NONE;
}

void CGameLayer::pingziTimeStep(float) {
    CBoxSprite* piece = m_pWandTarget;
    m_pWandTarget = nullptr;
    if (piece) {
        const int style = PlayServices::randNum(0, 2) == 1 ? 4 : 3;
        // Being retained does not keep a piece on the board, so alive is asked before the change.
        // The style is 3 or 4.
        if (PlayBoard::alive(piece) && m_pGameMap->ChangeBoxState(piece, style)) m_nToolMode = PlayRules::TOOL_NONE;
        PlayBoard::release(piece);
    }
    m_bEffectBusy = false;
    const int step = teachStep();
    if (level() == 38 && (step == 2 || step == 4)) clearTeachHand();
}

// ---- +5 moves ------------------------------------------------------------------

void CGameLayer::addStep() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    PlayFx::sound("music/unchoose.mp3");
    m_bEffectBusy = true;
    // The effect has two stages: when its animation ends, the callback moves it to the step
    // counter while shrinking it, then passes it to addStepCleanCallBack. Without a counter it
    // shrinks where it stands.
    eng::Node* fx = PlayFx::skeleton("effects", "creat06", false, [this](eng::Node* n) {
        eng::Node* step = m_pPage ? m_pPage->getStepNode() : nullptr;
        eng::Vec2 to = n->getPosition();
        if (step && step->getParent() && n->getParent())
            to = n->getParent()->convertToNodeSpace(step->getParent()->convertToWorldSpace(step->getPosition()));
        n->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 0.5f)),
                                  eng::CallFuncN::create([this](eng::Node* m) { addStepCleanCallBack(m); })));
    });
    fx->setPosition(0.4f * win.width, 0.4f * win.height);
    addChild(fx, 30);
}

void CGameLayer::addStepCleanCallBack(eng::Node* fx) {
    m_bEffectBusy = false;
    eng::Node* step = m_pPage ? m_pPage->getStepNode() : nullptr;
    eng::Node* glow = PlayFx::skeleton("effects", "hollow05", false, [this](eng::Node* n) {
        if (m_pPage) m_pPage->updateStep();
        n->removeFromParent();
    });
    glow->setScale(0.5f);
    glow->setPosition(20, 20);
    if (step) step->addChild(glow, 5);
    else addChild(glow, 30);
    if (fx) fx->removeFromParent();
    PlayFx::sound("music/jiawubu2.mp3");
    m_nToolMode = PlayRules::TOOL_NONE;
}

// ---- pre-level items --------------------------------------------------------------

void CGameLayer::createBeforeTool(float) {
    // Opens the level with the chosen items: one animation for each, then beforeTimeStep waits
    // until all have reported. With none chosen 0 of 0 are done, so the first tick goes on.
    m_nBeforeTools = 0;
    m_nBeforeToolsDone = 0;
    for (int slot = 0; slot < 3; ++slot)
        if (PlayContext::beforeToolSelected(slot)) ++m_nBeforeTools;
    // The three tables are read by slot: slot 0 shoots a line and a bomb, slot 1 a rainbow and
    // slot 2 adds moves. The tag selects the case in beforeToolFinish.
    static const float kX[3] = {97.f, 195.f, 288.f};
    static const int kMovement[3] = {2, 3, 0};
    static const int kTag[3] = {3002, 3003, 3001};
    for (int slot = 0; slot < 3; ++slot) {
        if (!PlayContext::beforeToolSelected(slot)) continue;
        PlayFx::sound("music/guanqiandaojujinru.mp3");
        const int tag = kTag[slot];
        eng::Node* fx =
            PlayFx::armature("guanqiandaoju", kMovement[slot], [this, tag](eng::Node* n) { beforeToolFinish(n, tag); });
        fx->setPosition(kX[slot], 358.f);
        addChild(fx, 30, tag);
    }
    schedule([this](float dt) { beforeTimeStep(dt); }, "beforeTimeStep");
}

void CGameLayer::beforeTimeStep(float) {
    if (m_nBeforeToolsDone < m_nBeforeTools) return;
    unschedule("beforeTimeStep");
    scheduleOnce([this](float dt) { gameBeginTimeStep(dt); }, 0.5f, "gameBeginTimeStep");
}

// Each chosen item must come here exactly once, or the level would begin too early or not at all:
// slot 0 by its bomb, slot 1 by its rainbow, slot 2 by beforeAddStep.
void CGameLayer::beforeItemDone() { ++m_nBeforeToolsDone; }

// Called as an item's animation ends. Tag 3001 starts a second animation, which returns here as
// 3101 and adds seven moves.
void CGameLayer::beforeToolFinish(eng::Node* armature, int tag) {
    if (armature) armature->removeFromParent();
    switch (tag) {
        case 3001: {
            eng::Node* fx = PlayFx::armature("guanqiandaoju", 1, [this](eng::Node* n) { beforeToolFinish(n, 3101); });
            fx->setPosition(288.f, 358.f);
            addChild(fx, 30, 3101);
            m_nAddStepTicks = 1;
            break;
        }
        case 3101:
            PlayFx::sound("music/darumianban.mp3");
            PlayServices::changeNum(NUM_MOVES, 7);
            if (m_pPage) m_pPage->updateStep();
            schedule([this](float dt) { beforeAddStep(dt); }, "beforeAddStep", 0.4f);
            break;
        case 3002:
            PlayFx::sound("music/daojufashe.mp3");
            // The line shot does not report the item as done; the bomb that follows 0.1 s later
            // does, so one item counts once.
            shoot(eng::Vec2(97.f, 628.f), shotTarget(SHOT_LINE), SHOT_LINE, false);
            scheduleOnce([this](float dt) { beforezhadanStep(dt); }, 0.1f, "beforezhadanStep");
            break;
        case 3003:
            PlayFx::sound("music/daojufashe.mp3");
            shoot(eng::Vec2(195.f, 628.f), shotTarget(SHOT_RAINBOW), SHOT_RAINBOW, false);
            break;
        default: break;
    }
}

// Reports the item on its first tick, 0.4 s after the moves were added, and stops itself; the
// increment keeps a further tick from reporting again.
void CGameLayer::beforeAddStep(float) {
    if (m_nAddStepTicks == 1) {
        beforeItemDone();
        unschedule("beforeAddStep");
    }
    ++m_nAddStepTicks;
}

void CGameLayer::beforezhadanStep(float) {
    PlayFx::sound("music/daojufashe.mp3");
    shoot(eng::Vec2(97.f, 628.f), shotTarget(SHOT_BOMB), SHOT_BOMB, false);
}

// While a tutorial is pending, its level's fixed cell decides: on level 8 a line goes to (4, 5)
// and a bomb to (4, 6), while the rainbow has no cell. With no cell or an empty one,
// getOneNormalBox picks the piece, and shoot accepts a null result.
CBoxSprite* CGameLayer::shotTarget(ShotKind kind) {
    if (teachPending() && kind != SHOT_BONUS) {
        const int lv = level();
        for (const FixedCells& f : kFixed) {
            if (f.level != lv) continue;
            const int* cell = kind == SHOT_BOMB ? f.bomb : kind == SHOT_RAINBOW ? f.rainbow : f.line;
            if (cell[0] == 0) break;
            if (CGameRect* rect = m_pGameMap->getRect(cell[0], cell[1]))
                if (CBoxSprite* piece = PlayBoard::piece(rect)) return piece;
            break;
        }
    }
    return m_pGameMap->getOneNormalBox();
}

// Sends a bolt to the piece and lets shotArrived change it 0.3 s later. The piece is retained
// until then. Each timer gets its own number in its name, so shots in flight together do not share
// one.
void CGameLayer::shoot(const eng::Vec2& from, CBoxSprite* target, ShotKind kind, bool pulse) {
    if (!target) {
        // Nothing to aim at: the item still counts as done so the opening
        // goes on; a gift or bonus shot is simply skipped.
        eng::log("level %d: no plain piece for a shot", level());
        if (kind == SHOT_BOMB || kind == SHOT_RAINBOW) beforeItemDone();
        if (kind == SHOT_GIFT) scheduleOnce([this](float) { showAds(); }, 0.5f, "showAds");
        return;
    }
    PlayBoard::retain(target);
    const eng::Vec2 to = PlayBoard::position(target);
    eng::Sprite* bolt = PlayFx::sprite("img/bo.png");
    bolt->setOpacity(0);
    bolt->setPosition(from);
    const float dy = from.y - to.y;
    // atan gives the tilt from the vertical in degrees: from (97, 628) to (297, 428) dx is -200
    // and dy 200, so the angle is -45. A level flight has dy = 0 and takes 90, which avoids the
    // division.
    const float angle = dy != 0.f ? std::atan((from.x - to.x) / dy) * 180.f / 3.14159265f : 90.f;
    bolt->setRotation(angle);
    addChild(bolt, 50);
    bolt->runAction(eng::FadeIn::create(0.1f));
    if (pulse)
        bolt->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.05f, 1.2f), eng::ScaleTo::create(0.05f, 1.f))));
    bolt->runAction(eng::Sequence::create(eng::MoveTo::create(0.3f, to), eng::RemoveSelf::create()));
    if (eng::Node* trail = PlayFx::particle("lizi/bouns.plist")) {
        trail->setPosition(from);
        addChild(trail, 49);
        trail->runAction(eng::MoveTo::create(0.3f, to));
        if (CParticleNode* pool = PlayContext::particles()) pool->pushEmitter(kShotLifetime, trail);
    }
    // The arrival is timed on the layer, not on the bolt, so that it also
    // comes when the bolt's picture is missing.
    scheduleOnce([this, target, kind](float) { shotArrived(target, kind); }, 0.3f, "shot" + std::to_string(++m_nShots));
}

// Turns the piece into the shot's kind and settles the bookkeeping. The release balances the
// retain in shoot and runs even if the piece is no longer alive.
void CGameLayer::shotArrived(CBoxSprite* target, ShotKind kind) {
    int style = 0;
    switch (kind) {
        case SHOT_LINE:
        case SHOT_BONUS: style = PlayServices::randNum(0, 2) == 1 ? 4 : 3; break;
        case SHOT_BOMB: style = 5; break;
        case SHOT_RAINBOW: style = 2; break;
        case SHOT_GIFT: {
            static const int kGift[4] = {3, 4, 2, 5};
            // The table has four entries, so randNum(0, 4) must stay below 4.
            style = kGift[PlayServices::randNum(0, 4)];
            break;
        }
    }
    const bool alive = PlayBoard::alive(target);
    if (alive && m_pGameMap->ChangeBoxState(target, style)) m_nToolMode = PlayRules::TOOL_NONE;
    if (alive)
        if (eng::Node* fx = PlayFx::particle("lizi/bounsend.plist")) {
            fx->setPosition(PlayBoard::position(target));
            addChild(fx, 49);
            if (CParticleNode* pool = PlayContext::particles()) pool->pushEmitter(kShotLifetime, fx);
        }
    PlayBoard::release(target);
    // The same two kinds as in shoot's null case, so an item is reported once on either way.
    if (kind == SHOT_BOMB || kind == SHOT_RAINBOW) beforeItemDone();
    if (kind == SHOT_GIFT) scheduleOnce([this](float) { showAds(); }, 0.5f, "showAds");
}

// ---- advert gift ---------------------------------------------------------------

void CGameLayer::showAdsEffect() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    PlayFx::sound("music/daojufashe.mp3");
    setTouch(false);
    // The target is chosen as for a line, so a pending tutorial's line cell applies, but SHOT_GIFT
    // decides the style and leads on to showAds.
    shoot(eng::Vec2(win.width / 2, win.height / 2), shotTarget(SHOT_LINE), SHOT_GIFT, false);
}

void CGameLayer::showAds() {
    setTouch(false);
    // The first time only sets UD_ADS_SEEN; calls after that go to SmsHelper.
    if (PlayServices::user(UD_ADS_SEEN) == 0) PlayServices::saveUser(UD_ADS_SEEN, 1);
    else KITE_GAME_LIB::SmsHelper::showAds(2);
}
