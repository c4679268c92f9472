#include "tutorial/CTeachLayer.h"

#include <cmath>
#include <cstdio>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/sprite/Sprite.h"
#include "models/teachlayer/TeachLinker.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "tutorial/TeachPage.h"
#include "ui/CSceneManager.h"

using KITE_GAME_LIB::TeachLinker;
using KITE_GAME_LIB::TeachPage;
using namespace TeachSteps;

int CTeachLayer::IsTeachTouchBegan = 0;

namespace {
constexpr int kTouchPriority = -128;
constexpr float kLowHandY = 150.f;
constexpr float kTeachCell = 80.f;

CGameLayer* levelLayer() { return CSceneManager::sharedSceneManager()->m_pGameLayer; }

bool pending(int level) {
    return CUserDataCenter::sharedUserDataCenter()->getIntData(UD_TEACH_PENDING_BASE + level) == 1;
}
}  // namespace

CTeachLayer* CTeachLayer::create() {
    auto* layer = new CTeachLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->setTouchPriority(kTouchPriority);
    layer->setSwallowsTouches(true);
    return layer;
}

void CTeachLayer::setLinkerStep(int step) { TeachLinker::getInstance()->setCurrentIndex(step); }
int CTeachLayer::linkerStep() { return TeachLinker::getInstance()->getCurrentIndex(); }

CTeachLayer* CTeachLayer::createForLevelDialog(int level) {
    setLinkerStep(CUserDataCenter::sharedUserDataCenter()->getIntData(UD_TEACH_STEP));
    if (!isDialogTutorial(level) || !pending(level)) return nullptr;
    CTeachLayer* layer = create();
    if (layer) layer->createTeach(level, 1);
    return layer;
}

void CTeachLayer::onEnter() {
    eng::Layer::onEnter();
    placeAtScreenOrigin();
}

// The overlay works in screen coordinates wherever it is added (a page's
// block sits at the page's centre).
void CTeachLayer::placeAtScreenOrigin() {
    eng::Node* parent = getParent();
    if (!parent) return;
    const eng::Vec2 origin = parent->convertToWorldSpace(eng::Vec2(0, 0));
    setPosition(-origin.x, -origin.y);
}

eng::Vec2 CTeachLayer::getPos(int row, int col) const {
    if (CGameLayer* game = levelLayer())
        if (CGameMap* map = game->getGameMap()) return map->getPos(row, col);
    return CGameRect::centreOf(row, col);
}

void CTeachLayer::createTeach(int level, int step) {
    ++m_nGeneration;
    m_nLevel = level;
    m_nStep = step;
    m_bCleaned = false;
    m_bActionDone = false;
    m_bEnded = false;
    m_pPicture = nullptr;
    m_pTextBox = nullptr;
    const Step s = TeachSteps::step(level, step);
    m_bOnDialog = s.onDialog;
    // 1. The dialog steps were shown from the same entries without the
    // saved index moving on.
    TeachLinker* linker = TeachLinker::getInstance();
    if (isDialogTutorial(level) && step == 3) {
        linker->stepNext();
        linker->stepNext();
    }
    // The entries run in play order; a tutorial reached out of that order (a
    // level opened directly, an earlier tutorial never finished) would show
    // another level's texts.
    const int expected = firstTextIndex(level) + step - 1;
    if (expected >= 0 && linker->getCurrentIndex() != expected) {
        eng::logLevel(eng::LogLevel::Warn, "Teach: level %d step %d reads text %d, not %d", level, step, expected,
                      linker->getCurrentIndex());
        linker->setCurrentIndex(expected);
    }
    m_nTextIndex = linker->getCurrentIndex();
    // 2. The picture fades in; a missing one shows nothing and changes nothing.
    char file[48];
    std::snprintf(file, sizeof file, "bigPic/teach/%d.png", pictureId(level, step));
    m_pPicture = eng::Sprite::create(file);
    if (m_pPicture) {
        m_pPicture->setScale(1.55f, 1.6f);
        m_pPicture->setPosition(360.f, 605.f);
        m_pPicture->setOpacity(0);
        addChild(m_pPicture, 0);
        m_pPicture->runAction(eng::FadeIn::create(kFadeTime));
    }
    const int generation = m_nGeneration;
    scheduleOnce([this, generation](float) { waitCallBack(generation); }, kFadeTime,
                 "waitCallBack" + std::to_string(generation));
    // 3. The text box at the step's slot.
    m_pTextBox = TeachPage::create(m_nTextIndex);
    m_pTextBox->setPosition(360.f, 640.f + TeachPage::slotOffset(linker->getPos(m_nTextIndex)));
    addChild(m_pTextBox, 1);
    // 4. Touch mode.
    m_bAdvance = s.advance;
    m_bCapture = s.capture;
    setTouchEnabled(m_bCapture);
    // 5.
    IsTeachTouchBegan = 1;
}

void CTeachLayer::waitCallBack(int generation) {
    if (generation != m_nGeneration || m_bEnded) return;
    runStepAction();
    if (!m_bCleaned) createHand();
}

// Level 9 step 2 hands the player a full energy bottle for the next step; it
// runs even when the step is over before its picture has faded in, or the
// next step would wait for a skill that cannot start.
void CTeachLayer::runStepAction() {
    if (m_bActionDone) return;
    m_bActionDone = true;
    if (m_nLevel == 9 && m_nStep == 2 && !m_bOnDialog)
        if (CGameLayer* game = levelLayer()) game->chongmandazhao();
}

void CTeachLayer::createHand() {
    const Hand hand = currentStep().hand;
    if (hand.kind == HAND_NONE || getChildByTag(kHandTag)) return;
    eng::Armature* arm = eng::Armature::create("shouzhi2");
    if (!arm) return;
    addChild(arm, 5, kHandTag);
    arm->setPosition(-2000.f, 0.f);
    arm->setPosition(hand.kind == HAND_CELL ? getPos(hand.cell.row, hand.cell.col) : eng::Vec2(hand.x, hand.y));
    // On the bottom bar the hand would hang below the screen: it points down
    // from above there (the taps on buttons only press, they drag nowhere).
    if (hand.kind == HAND_POINT && hand.y < kLowHandY) arm->setRotation(180.f);
    arm->getAnimation()->playWithIndex(hand.movement);
}

void CTeachLayer::cleanHand() {
    if (m_bCleaned || m_bEnded || m_nStep == 0) return;
    m_bCleaned = true;
    runStepAction();
    removeChildByTag(kHandTag);
    if (m_pPicture) {
        m_pPicture->stopAllActions();
        m_pPicture->runAction(eng::FadeOut::create(kFadeTime));
    }
    const int generation = m_nGeneration;
    scheduleOnce([this, generation](float) { cleanHoleSpCallBack(generation); }, kFadeTime,
                 "cleanHoleSpCallBack" + std::to_string(generation));
}

void CTeachLayer::cleanHoleSpCallBack(int generation) {
    if (generation != m_nGeneration || m_bEnded) return;
    removeAllChildren();
    m_pPicture = nullptr;
    m_pTextBox = nullptr;
    if (m_bAdvance) next();
}

void CTeachLayer::next() {
    if (m_bEnded || m_nStep == 0) return;
    retain();  // the steps below may end the tutorial and remove this layer
    removeAllChildren();
    m_pPicture = nullptr;
    m_pTextBox = nullptr;
    TeachLinker::getInstance()->stepNext();
    ++m_nStep;
    const bool dialogPartOver = m_bOnDialog && !TeachSteps::step(m_nLevel, m_nStep).onDialog;
    // A level won (or given up) while its tutorial still had steps to show:
    // the ending takes the screen and the buttons, so the tutorial is over.
    CGameLayer* game = m_bOnDialog ? nullptr : levelLayer();
    const bool levelOver = game && game->getEndState() != 0;
    if (m_nStep <= stepCount(m_nLevel) && !dialogPartOver && !levelOver) createTeach(m_nLevel, m_nStep);
    else end();
    release();
}

void CTeachLayer::end() {
    if (m_bEnded) return;
    m_bEnded = true;
    ++m_nGeneration;
    setTouchEnabled(false);
    m_bCapture = false;
    IsTeachTouchBegan = 0;
    // On the level start dialog only the capture stops: the tutorial goes on
    // in the level.
    if (m_bOnDialog) return;
    CUserDataCenter::sharedUserDataCenter()->saveData(UD_TEACH_PENDING_BASE + m_nLevel, 0);
    TeachLinker::getInstance()->stepEnd();
    if (CGameLayer* game = levelLayer())
        if (game->getTeachLayer() == this) game->teachEnded();
    retain();
    autorelease();
    removeFromParent();
}

int CTeachLayer::dialogBlock() const {
    if (!m_bOnDialog || m_bEnded) return -1;
    return currentStep().dialogBlock;
}

bool CTeachLayer::dialogPressed(int block) {
    if (!dialogAllows(block)) return false;
    next();
    return true;
}

// ---- touches -------------------------------------------------------------

bool CTeachLayer::onTouchBegan(eng::Touch*) {
    if (!m_bCapture || m_bEnded) return false;
    // Level 9 step 2 fills the energy bottle: it ends once the bottle is
    // full, so the next step's press on the bottle starts the skill.
    if (m_nLevel == 9 && m_nStep == 2 && !m_bOnDialog && levelLayer() &&
        CProtectNum::sharedProtectNum()->GetNum(NUM_ENERGY) < PlayContext::effectiveEnergyMax())
        return true;
    m_nTouchGeneration = m_nGeneration;
    if (IsTeachTouchBegan == 1) cleanHand();
    return true;
}

void CTeachLayer::onTouchEnded(eng::Touch*) {
    // A finger held down past the end of its step must not stop the next
    // step from taking its first touch.
    if (m_nTouchGeneration == m_nGeneration) IsTeachTouchBegan = 0;
    m_nTouchGeneration = -1;
}

bool CTeachLayer::checkIsCanTouch(const eng::Vec2& point) const {
    if (m_bEnded || m_nStep == 0) return true;
    const Gate gate = currentStep().gate;
    switch (gate.kind) {
        case GATE_ANY: return true;
        case GATE_RECT: return point.x >= gate.x0 && point.x <= gate.x1 && point.y >= gate.y0 && point.y <= gate.y1;
        case GATE_CELLS: {
            if (!demonstratedMoveWorks()) return true;
            const eng::Vec2 o = CDataCenter::sharedDataCenter()->m_origin;
            const int row = static_cast<int>(std::floor((o.y - point.y) / kTeachCell));
            const int col = static_cast<int>(std::floor((point.x - o.x) / kTeachCell));
            for (const Cell& c : gate.cells)
                if (c.row == row && c.col == col) return true;
            return false;
        }
        case GATE_NONE:
        default: return false;
    }
}

bool CTeachLayer::isGateRelaxed() const {
    if (m_bEnded || m_nStep == 0 || currentStep().gate.kind != GATE_CELLS) return false;
    return !demonstratedMoveWorks();
}

// Whether the step's demonstrated action still does something on the board
// as it lies now. Refills are random, so the swap a later step shows can stop
// being a match; a level opened without its prepared pieces has nothing to
// combine.
bool CTeachLayer::demonstratedMoveWorks() const {
    const Gate gate = currentStep().gate;
    if (gate.kind != GATE_CELLS) return true;
    CGameLayer* game = levelLayer();
    CGameMap* map = game ? game->getGameMap() : nullptr;
    if (!map) return true;
    if (gate.cells.size() == 1) {
        CGameRect* cell = map->getRect(gate.cells[0].row, gate.cells[0].col);
        if (!cell) return false;
        if (m_nLevel == 38) {  // the magic wand: a plain piece of a colour, not locked
            CBoxSprite* piece = cell->getBoxSprite(LAYER_BOX);
            return piece && cell->m_layer[LAYER_LOCK] == 0 && piece->m_nValue >= 1 && piece->m_nValue <= 6 &&
                   piece->m_nStyle < 2;
        }
        return cell->checkIsCanHurt();  // the hammer
    }
    if (!gate.isSwap()) return true;
    const Cell a = gate.cells[0], b = gate.cells[1];
    CGameRect* ra = map->getRect(a.row, a.col);
    CGameRect* rb = map->getRect(b.row, b.col);
    if (!ra || !rb) return false;
    CBoxSprite* pa = ra->getBoxSprite(LAYER_BOX);
    CBoxSprite* pb = rb->getBoxSprite(LAYER_BOX);
    if (!pa || !pb || !ra->checkBoxIsCanExchange(true) || !rb->checkBoxIsCanExchange(true) ||
        !map->checkIsCanExchange(ra, rb))
        return false;
    const int sa = pa->m_nStyle, sb = pb->m_nStyle;
    if ((sa == BOX_STYLE_NORMAL && sb == BOX_STYLE_CAIHONG) || (sa == BOX_STYLE_CAIHONG && sb == BOX_STYLE_NORMAL) ||
        (sa >= 2 && sb >= 2))
        return true;
    std::swap(map->m_boxArr[a.row][a.col], map->m_boxArr[b.row][b.col]);
    const bool match = map->checkDelete();
    std::swap(map->m_boxArr[a.row][a.col], map->m_boxArr[b.row][b.col]);
    return match;
}
