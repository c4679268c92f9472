// Life cycle, the per-frame turn state machine and its dispatch table.
#include "play/CGameLayer.h"

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "play/CBossNode.h"
#include "play/CGuaiShouNode.h"
#include "play/CParticleNode.h"
#include "play/ILevelPage.h"
#include "play/JarNode.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/RoleNode.h"
#include "tutorial/CTeachLayer.h"
#include "ui/CSceneManager.h"

bool CGameLayer::m_bIsCanTouch = false;
int CGameLayer::TargetCount = 0;

namespace {
constexpr int kBatchCapacity = 29;
// Reshuffles in a row that may leave the board without a move before the
// level is given up as lost.
constexpr int kMaxReshuffles = 3;
}  // namespace

CGameLayer* CGameLayer::create(ILevelPage* page) {
    auto* layer = new CGameLayer(page);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CGameLayer::CGameLayer(ILevelPage* page) : m_pPage(page) {}

bool CGameLayer::init() {
    if (!eng::Layer::init()) return false;
    CBossNode::installFactory();
    CDataCenter::sharedDataCenter()->setListener(this);
    m_pGameMap = new CGameMap();
    PlayContext::setPhase(PHASE_IDLE);
    PlayContext::setPendingPhase(PHASE_IDLE);
    m_pTeachLayer = nullptr;
    CSceneManager::sharedSceneManager()->m_pGameLayer = this;
    PlayServices::saveUser(UD_REVIVE_COUNT, 0);
    m_bIsCanTouch = false;
    TargetCount = 0;
    return true;
}

CGameLayer::~CGameLayer() {
    for (CBoxSprite* piece : m_hintBoxes) PlayBoard::release(piece);
    m_hintBoxes.clear();
    if (CDataCenter::sharedDataCenter()->listener() == this) CDataCenter::sharedDataCenter()->setListener(nullptr);
    if (CSceneManager::sharedSceneManager()->m_pGameLayer == this)
        CSceneManager::sharedSceneManager()->m_pGameLayer = nullptr;
    PlayContext::setRage(false);
    if (PlayContext::map() == m_pGameMap) PlayContext::setMap(nullptr);
    delete m_pGameMap;
    m_pGameMap = nullptr;
}

int CGameLayer::level() const { return PlayServices::num(NUM_LEVEL); }
int CGameLayer::mode() const { return PlayContext::levelMode(); }
bool CGameLayer::bossLevel() const { return PlayContext::boss() != nullptr; }
int CGameLayer::getPhase() const { return PlayContext::phase(); }
int CGameLayer::getPendingPhase() const { return PlayContext::pendingPhase(); }
bool CGameLayer::isRage() const { return PlayContext::rage(); }

void CGameLayer::setTouch(bool open) { m_bIsCanTouch = open; }

void CGameLayer::onEnter() {
    eng::Layer::onEnter();
    // The level's pictures decode side by side on worker threads, and come
    // ready to draw, while the rest of the set-up runs: not one after
    // another here, and then converted for drawing in the first frame.
    m_preloads = PlayFx::preloadPictures();
    // Energy starts empty; the bottle's size follows the skill row in use.
    PlayServices::saveNum(NUM_ENERGY, 0);
    PlayServices::loadDazhaoTable();
    const int row = PlayServices::user(UD_DAZHAO_LEVEL);
    PlayContext::setEffectiveEnergyMax(
        PlayRules::effectiveEnergyMax(PlayContext::configuredEnergyMax(), PlayContext::dazhaoThirdColumn(row)));
    // No element of an earlier level is left in the list.
    PlayContext::clearElements();
    // Shared layers of the board.
    m_pUiGroup = eng::Node::create();
    addChild(m_pUiGroup, 30);
    m_pBoxBatchA = eng::SpriteBatchNode::create("bigPic/box.png", kBatchCapacity);
    m_pBoxBatchB = eng::Node::create();
    if (m_pBoxBatchA) addChild(m_pBoxBatchA, 30);
    if (m_pBoxBatchB) addChild(m_pBoxBatchB, 30);
    PlayContext::Layers layers;
    auto batch = [](eng::Node* parent, const char* file, int z) -> eng::Node* {
        eng::SpriteBatchNode* b = eng::SpriteBatchNode::create(file, kBatchCapacity);
        eng::Node* n = b ? static_cast<eng::Node*>(b) : eng::Node::create();
        parent->addChild(n, z);
        return n;
    };
    // The cells' back tiles (z 3, many of them turned) and the edges (z 14)
    // are each drawn once into a picture over the board's rows. The full-screen
    // background stays a plain sprite: it is one upright copy anyway, and a
    // picture of the whole screen would hold three more copies of it.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float boardTop = CDataCenter::sharedDataCenter()->m_origin.y;
    const float boardBottom = boardTop - kCellSize * kGridSize;
    const eng::Rect boardRows(0, boardBottom, win.width, boardTop - boardBottom);
    m_pBackCache = eng::RenderCache::create(boardRows);
    addChild(m_pBackCache, 3);
    m_pEdgeCache = eng::RenderCache::create(boardRows);
    addChild(m_pEdgeCache, 14);
    // The stage picture over the top of the screen.
    eng::RenderCache* stagePicture = nullptr;
    if (eng::Sprite* stage = eng::Sprite::create("bigPic/GameLevelStageBG.png")) {
        stage->setScale(1.5f);
        stage->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        stage->setPosition(win.width / 2, win.height);
        // Magnified, it costs more to draw than the whole board; as a
        // picture at one texel per pixel its clear half is passed over and
        // the opaque half copied.
        stagePicture = eng::RenderCache::create(stage->getBoundingBox());
        stagePicture->addChild(stage);
        addChild(stagePicture, 28);
    }
    // The pictures' memory is made here, in the set-up, rather than by the
    // level's first frame (it is drawn in the set-up step's frame).
    if (eng::Renderer* renderer = eng::Director::getInstance()->getRenderer())
        for (eng::RenderCache* cache : {m_pBackCache, m_pEdgeCache, stagePicture})
            if (cache) cache->prepare(*renderer);
    layers.back = batch(this, "bigPic/back.png", 11);
    layers.dazhao = batch(this, "bigPic/dazhao.jpg", 13);
    m_pDazhaoBatch = dynamic_cast<eng::SpriteBatchNode*>(layers.dazhao);
    layers.edge = batch(m_pEdgeCache, "bigPic/edge.png", 14);
    layers.block = batch(m_pBackCache, "bigPic/block.png", 3);
    layers.box = batch(this, "bigPic/box.png", 5);
    layers.armatureLayer = eng::Node::create();
    addChild(layers.armatureLayer, 5);
    layers.particleLayer = eng::Node::create();
    addChild(layers.particleLayer, 10);
    PlayContext::setLayers(layers);
    CParticleNode* pool = CParticleNode::create();
    addChild(pool, 12);
    PlayContext::setParticles(pool);
    // The level's effects are read now, while nothing moves, rather than on
    // their first use in a cascade.
    PlayFx::preload();
    // Set-up on the next frame, once the layer is on the stage.
    scheduleOnce([this](float dt) { initStep(dt); }, 1.f / 60.f, "initStep");
}

void CGameLayer::onExit() {
    // The day's task progress made during the level goes back to user data.
    for (int k = 0; k < 6; ++k)
        PlayServices::saveUser(UD_TASK_PROGRESS_BASE + k, PlayServices::num(NUM_TASK_PROGRESS_BASE + k));
    for (int k = 0; k < 3; ++k) PlayServices::saveUser(UD_TASK_1 + k, PlayServices::num(NUM_TASK_1 + k));
    PlayFx::stopAllSounds();
    if (PlayContext::particles() && PlayContext::particles()->getParent() == this) PlayContext::setParticles(nullptr);
    if (PlayContext::witch() && PlayContext::witch()->getParent() == this) PlayContext::setWitch(nullptr);
    if (PlayContext::monster() && PlayContext::monster()->getParent() == this) PlayContext::setMonster(nullptr);
    PlayContext::setJar(nullptr);
    // The shared board layers were this layer's children.
    PlayContext::setLayers(PlayContext::Layers());
    // Pictures started for the level and never asked for (it closed early)
    // go; those taken are no longer pending, and stay.
    eng::TextureCache::getInstance()->dropPreloaded(m_preloads);
    m_preloads.clear();
    eng::Layer::onExit();
}

void CGameLayer::initStep(float) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The board of the level.
    m_pGameMap->InitMap(level());
    PlayContext::setMap(m_pGameMap);
    setTouch(false);
    // The day's task progress, counted on during the level.
    for (int k = 0; k < 6; ++k)
        PlayServices::saveNum(NUM_TASK_PROGRESS_BASE + k, PlayServices::user(UD_TASK_PROGRESS_BASE + k));
    for (int k = 0; k < 3; ++k) PlayServices::saveNum(NUM_TASK_1 + k, PlayServices::user(UD_TASK_1 + k));
    // The boss and its music, or the witch and hers.
    if (CBossNode* boss = PlayContext::boss()) {
        PlayFx::music("music/bossyinyue.mp3", true);
        boss->setPosition(win.width / 2, win.height - 300);
        if (!boss->getParent()) addChild(boss, 29);
        boss->changeArmature(0);
        updateBossHp();
        PlayServices::saveNum(NUM_BOSS_HITS, 0);
    } else {
        PlayFx::music("music/game_music.mp3", true);
        RoleNode* witch = RoleNode::create();
        witch->setPosition(win.width / 2 - 15, win.height - 320);
        addChild(witch, 29);
        PlayContext::setWitch(witch);
        scheduleOnce([this](float dt) { onSleepCallBack(dt); }, 10.f, "onSleepCallBack");
    }
    // The target icons come in after two seconds.
    scheduleOnce([this](float dt) { initTarget(dt); }, 2.f, "initTarget");
    // The monster of a monster level.
    if (mode() == MODE_MONSTER) {
        CGuaiShouNode* monster = CGuaiShouNode::create(PlayServices::num(NUM_AIM_MONSTER));
        addChild(monster, 50);
        PlayContext::setMonster(monster);
        monster->setGuaishou();
    }
    for (eng::Node* parent : {static_cast<eng::Node*>(this), static_cast<eng::Node*>(m_pBackCache)}) {
        // The background, and the same again under the back tiles in their
        // picture: nothing lies between the two, and over an opaque picture
        // the board's rows are copied each frame instead of blended over the
        // background (the back tiles are half transparent).
        eng::Sprite* back = parent ? eng::Sprite::create("bigPic/back.png") : nullptr;
        if (!back) continue;
        back->setPosition(win.width / 2, win.height / 2);
        parent->addChild(back, -1);
    }
    // Score bar.
    buildScoreBar();
    // Selection frame, booster buttons, moves label, page tag and jar.
    m_pRectSprite = eng::Sprite::create("img/rect.png");
    if (!m_pRectSprite) m_pRectSprite = eng::Sprite::create();
    m_pRectSprite->setVisible(false);
    addChild(m_pRectSprite, 6);
    if (m_pPage) m_pPage->initGameTools();
    initAim();
    CSceneManager::sharedSceneManager()->m_eCurSceneTag = SCENE_GAME;
    if (m_pPage && m_pPage->getAimNode()) {
        JarNode* jar = JarNode::create();
        m_pPage->getAimNode()->addChild(jar, 2);
        PlayContext::setJar(jar);
    }
    // Score from zero.
    PlayServices::saveNum(NUM_SCORE, 0);
    PlayServices::saveNum(NUM_STEP_CLEARED, 0);
    updateGameScore();
    // Input stays closed through the opening.
    setTouch(false);
    // Pre-level items first, else the ready-go.
    bool anyItem = false;
    for (int slot = 0; slot < 4; ++slot) anyItem = anyItem || PlayContext::beforeToolSelected(slot);
    if (anyItem) scheduleOnce([this](float dt) { createBeforeTool(dt); }, 3.f, "createBeforeTool");
    else scheduleOnce([this](float dt) { gameBeginTimeStep(dt); }, 5.f, "gameBeginTimeStep");
}

void CGameLayer::gameBeginTimeStep(float) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Node* go = PlayFx::armature("readygo2", 0, [this](eng::Node* n) { goFinish(n); });
    go->setPosition(win.width / 2, win.height / 2);
    go->setScale(2.f);
    addChild(go, 30);
    PlayFx::sound("music/readygo.mp3");
}

void CGameLayer::goFinish(eng::Node* armature) {
    if (armature) armature->removeFromParent();
    setTouch(true);
    m_bStepRunning = true;
    schedule([this](float dt) { gameStep(dt); }, "gameStep");
    createTeachLayer();
    if (!teachPending() && m_pPage) m_pPage->showAdsPage();
}

bool CGameLayer::teachPending() const { return PlayServices::user(UD_TEACH_PENDING_BASE + level()) == 1; }

int CGameLayer::teachStep() const { return m_pTeachLayer ? m_pTeachLayer->getStep() : 0; }

void CGameLayer::clearTeachHand() {
    if (m_pTeachLayer) m_pTeachLayer->clearHand();
}

void CGameLayer::teachEnded() {
    m_pTeachLayer = nullptr;
    m_bHintEnabled = true;
}

void CGameLayer::createTeachLayer() {
    CTeachLayer::setLinkerStep(PlayServices::user(UD_TEACH_STEP));
    if (!teachPending()) return;
    m_bHintEnabled = false;
    const int lv = level();
    CTeachLayer* teach = CTeachLayer::create();
    if (!teach) return;
    m_pTeachLayer = teach;
    if (m_pPage) m_pPage->addLayer(teach, 26);
    else addChild(teach, 100);
    // Level 31 holds the overlay without starting a guided step.
    if (lv != 31) teach->createTeach(lv, (lv == 8 || lv == 25 || lv == 29) ? 3 : 1);
}

void CGameLayer::onSleepCallBack(float) {
    if (m_nEndState == PlayRules::END_PLAYING) witchState(PlayRules::WITCH_SLEEP);
}

void CGameLayer::witchState(int state) {
    if (RoleNode* witch = PlayContext::witch()) witch->changeState(state);
}

void CGameLayer::jarState(int state) {
    if (JarNode* jar = PlayContext::jar()) jar->changeState(state);
}

// ---- the per-frame step ----------------------------------------------------

void CGameLayer::gameStep(float) {
    // Sounds are de-duplicated per frame.
    PlayFx::newFrame();
    // The gate opens only on a frame on which nothing moves.
    bool gate = true;
    if (PlayContext::anyElementBusy()) {
        gate = false;
        if (m_pRectSprite) m_pRectSprite->setVisible(false);
    }
    if (CBossNode* boss = PlayContext::boss())
        if (boss->isBusy()) gate = false;
    if (CGuaiShouNode* monster = PlayContext::monster())
        if (monster->isBusy()) gate = false;
    if (m_bEffectBusy) gate = false;
    // Hint counter.
    if (!gate || m_bHintShown || m_nEndState != PlayRules::END_PLAYING || !m_bHintEnabled) {
        m_nHintFrames = 0;
    } else if (++m_nHintFrames >= PlayContext::hintDelayFrames()) {
        m_nHintFrames = 0;
        tiShi();
    }
    // Write the gate.
    setTouch(gate);
    // On an idle frame the pending phase becomes current; a board without a move is reshuffled.
    if (m_bIsCanTouch) {
        PlayContext::setPhase(PlayContext::pendingPhase());
        PlayContext::setPendingPhase(PHASE_IDLE);
        PlayContext::clearPickedColours();
        if (m_bCheckDeadBoard) {
            if (m_pGameMap->checkIsHasBoxDelete()) {
                m_nDeadBoardRetries = 0;
            } else if (++m_nDeadBoardRetries > kMaxReshuffles) {
                boardStuck();
            } else {
                m_bEffectBusy = true;
                showLabel(PlayRules::LABEL_NO_MOVES);
            }
            m_bCheckDeadBoard = false;
        }
    }
    // A met target keeps input closed.
    if (m_nEndState == PlayRules::END_TARGET_MET) setTouch(false);
    // Run the current phase once nothing is pending.
    if (PlayContext::pendingPhase() == PHASE_IDLE) dispatch(PlayContext::phase());
    // The win's specials go off one by one on idle frames.
    if (m_bIsCanTouch && m_bClearingSpecials) {
        setTouch(false);
        cleanAllSpecialBox();
    }
    // The win decided after the last cascade label ended (a flight that
    // lands late) still needs its banner: start it on the first idle frame
    // with no cascade label left to do it.
    if (m_nEndState == PlayRules::END_TARGET_MET && !m_bWinShown && m_nCascadeLabels == 0 &&
        PlayContext::pendingPhase() == 0 && PlayContext::phase() == PHASE_IDLE && !PlayContext::anyElementBusy() &&
        !m_bEffectBusy) {
        WinCallBack(nullptr);
    }
    // No moves left: no more input.
    if (PlayServices::num(NUM_MOVES) == 0) setTouch(false);
    // A landing bump holds input and hides the selection.
    if (PlayContext::anyElementBouncing()) {
        setTouch(false);
        if (m_pRectSprite) m_pRectSprite->setVisible(false);
    }
}

void CGameLayer::matcheCallBack() {
    // The label's busy flag only holds input until the shuffle starts; the
    // shuffle's own flights keep the gate closed from here.
    m_bEffectBusy = false;
    setTouch(false);
    stopTishi();
    PlayContext::setPendingPhase(PHASE_SHUFFLE);
    m_pGameMap->checkBoxIsOK();
}

void CGameLayer::dispatch(int phase) {
    switch (phase) {
        case PHASE_SWAPPED: onSwapped(); break;
        case PHASE_CLEARING:
            PlayServices::saveNum(NUM_STEP_CLEARED, 0);
            setTouch(false);
            PlayContext::setPendingPhase(PHASE_FALLING);
            m_pGameMap->downBox();
            PlayContext::setPendingPhase(PHASE_FALLEN);
            break;
        case PHASE_FALLEN: onFallen(); break;
        case PHASE_SETTLED: onSettled(); break;
        case PHASE_TURN_END: onTurnEnd(); break;
        case PHASE_SHUFFLE:
            PlayContext::setPendingPhase(PHASE_IDLE);
            // A shuffle may fail to find a playable arrangement: look again on
            // the next idle frame.
            m_bCheckDeadBoard = true;
            break;
        default: break;
    }
}

void CGameLayer::onSwapped() {
    bool charged = false;
    if (mode() > MODE_NONE && m_nToolMode != PlayRules::TOOL_JIAOHUAN) {
        PlayServices::changeNum(NUM_MOVES, -1);
        updateStep();
        charged = true;
    }
    CBoxSprite* first = m_pSelected[0];
    CBoxSprite* second = m_pSelected[1];
    const int a = first ? PlayBoard::style(first) : 0;
    const int b = second ? PlayBoard::style(second) : 0;
    // A rainbow with an ordinary piece, or two specials of any kind.
    const bool combination = (a == BOX_STYLE_NORMAL && b == BOX_STYLE_CAIHONG) ||
                             (a == BOX_STYLE_CAIHONG && b == BOX_STYLE_NORMAL) ||
                             (a >= BOX_STYLE_CAIHONG && b >= BOX_STYLE_CAIHONG);
    // The tutorial's hand goes with a swap that does something: a swap that
    // falls back keeps the step's picture and text.
    if (first && second && combination) {
        clearTeachHand();
        showCombo();
        m_pGameMap->specialChange(first, second);
        PlayContext::setPendingPhase(PHASE_CLEARING);
    } else if (!first || !second || !m_pGameMap->checkDelete()) {
        PlayFx::sound("music/exchageFail.mp3");
        PlayContext::setPendingPhase(PHASE_SWAP_BACK);
        setTouch(false);
        if (charged) {
            PlayServices::changeNum(NUM_MOVES, 1);
            updateStep();
        }
        if (first && second) {
            CGameRect* ra = m_pGameMap->getRect(first);
            CGameRect* rb = m_pGameMap->getRect(second);
            if (ra && rb) m_pGameMap->changeRect(ra, rb);
        }
    } else {
        clearTeachHand();
        PlayBoard::setLastMove(m_pGameMap, first, second);
        PlayContext::setPendingPhase(PHASE_CLEARING);
        showCombo();
        m_pGameMap->deleteBox();
    }
    clearSelection();
    updateEnergy();
    m_nToolMode = PlayRules::TOOL_NONE;
}

void CGameLayer::onFallen() {
    if (m_pGameMap->checkDelete()) {
        setTouch(false);
        PlayContext::setPendingPhase(PHASE_CLEARING);
        showCombo();
        m_pGameMap->deleteBox();
    } else {
        showLabel(PlayRules::LABEL_PRAISE);
        PlayContext::setPendingPhase(PHASE_SETTLED);
    }
}

void CGameLayer::onSettled() {
    setTouch(false);
    PlayContext::setPendingPhase(PHASE_TURN_END);
    if (!m_bSkipEnemyTurn && (!PlayContext::rage() || PlayServices::num(NUM_ENERGY) > 0)) enemiesAct();
    m_bSkipEnemyTurn = false;
}

void CGameLayer::enemiesAct() {
    if (!PlayBoard::tornadoHit(m_pGameMap)) m_pGameMap->moveLongjuanfeng();
    m_pGameMap->zhangyuAttack();
    if (CBossNode* boss = PlayContext::boss()) boss->attack();
    if (mode() == MODE_MONSTER)
        if (CGuaiShouNode* monster = PlayContext::monster()) monster->guanshouMove();
}

void CGameLayer::onTurnEnd() {
    ++m_nTurns;
    PlayServices::saveNum(NUM_BOSS_HITS, 0);
    if (m_pTeachLayer && !m_pTeachLayer->isStep(9, 8) && !m_pTeachLayer->isStep(9, 9)) m_pTeachLayer->next();
    m_bCheckDeadBoard = true;
    PlayContext::setPhase(PHASE_IDLE);
    if (mode() > MODE_NONE && PlayServices::num(NUM_MOVES) == 0 && m_nEndState == PlayRules::END_PLAYING) {
        if (PlayServices::num(NUM_COMBO) >= 3 || m_bPieceInFlight) {
            scheduleOnce([this](float dt) { fuhuoWaitTimeStep(dt); }, m_bPieceInFlight ? 1.5f : 1.f,
                         "fuhuoWaitTimeStep");
        } else {
            reviveOffer();
        }
    }
    m_bPieceInFlight = false;
}

void CGameLayer::fuhuoWaitTimeStep(float) {
    if (m_nEndState == PlayRules::END_PLAYING && PlayServices::num(NUM_MOVES) == 0) reviveOffer();
}

void CGameLayer::reviveOffer() {
    if (PlayContext::rage() && PlayServices::num(NUM_ENERGY) > 0) {
        unschedule("dazhaoshuaijianStep");
        m_bDrainRunning = false;
    }
    createFuhuoLayer();
}

void CGameLayer::boardStuck() {
    eng::log("level %d: the board has no move after %d reshuffles; the level ends as lost", level(), kMaxReshuffles);
    m_bBoardStuck = true;
    m_nDeadBoardRetries = 0;
    PlayServices::saveNum(NUM_MOVES, 0);
    updateStep();
    if (m_nEndState == PlayRules::END_PLAYING) reviveOffer();
}
