#include "pages/level/MainPage.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/sprite/Sprite.h"
#include "pages/dialogs/ADsPage.h"
#include "pages/dialogs/PausePage.h"
#include "pages/rewards/BuyItemPage.h"
#include "pages/rewards/IsWatchVideo.h"
#include "pages/level/LeaveLevel.h"
#include "pages/results/CompletePage.h"
#include "pages/results/FailedPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/results/WinPage.h"
#include "tutorial/CTeachLayer.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/ShakeAction.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kBlockLayer = 1;
constexpr int kBlockAim = 9;
constexpr int kBlockPause = 10;
constexpr int kBlockScore = 11;
constexpr int kBlockFirstBooster = 12;
constexpr int kBlockDazhao = 22;
constexpr int kBlockFirstStock = 23;
constexpr int kBlockHpBar = 29;
constexpr int kBlockHpText = 30;
constexpr int kBlockBasket = 31;
constexpr int kShakeTag = 7301;

int moves() { return PlayServices::num(NUM_MOVES); }
}  // namespace

int MainPage::kickOnce = 0;

MainPage::MainPage() : UIPage(kForm, false) {}

MainPage* MainPage::create() {
    auto* page = new MainPage();
    page->autorelease();
    return page;
}

MainPage::~MainPage() {
    if (UILayer* root = UILayer::getCurrent())
        if (root->m_pMainPage == this) root->m_pMainPage = nullptr;
}

bool MainPage::teachPending() const {
    return PlayServices::user(UD_TEACH_PENDING_BASE + PlayServices::num(NUM_LEVEL)) == 1;
}

int MainPage::unlockStage(int level) {
    int stage = 0;
    static const int kAbove[5] = {5, 8, 10, 27, 37};
    while (stage < 5 && level > kAbove[stage]) ++stage;
    return stage;
}

void MainPage::onEnter() {
    UIPage::onEnter();
    if (UILayer* root = UILayer::getCurrent()) root->m_pMainPage = this;
    if (m_bBuilt) return;
    m_bBuilt = true;
    // 1.
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    scenes->m_ePreSceneTag = scenes->m_eCurSceneTag;
    scenes->m_eCurSceneTag = SCENE_GAME;
    scenes->m_iReturnTag = SCENE_GAME;
    PlayFx::stopMusic();
    // 2.
    m_pGameLayer = CGameLayer::create(this);
    if (eng::Node* holder = getNodeIn(kBlockLayer)) {
        // The layer works in screen coordinates: undo the block's offset.
        m_pGameLayer->setPosition(holder->convertToNodeSpace(eng::Vec2(0, 0)));
        holder->addChild(m_pGameLayer, 6);
    } else {
        addChild(m_pGameLayer, 6);
        m_pGameLayer->setPosition(convertToNodeSpace(eng::Vec2(0, 0)));
    }
    // 3. The basket that carries the moves counter.
    m_pBasket = PlayFx::FxCharacter::create("lanzi", 1.f);
    static_cast<PlayFx::FxCharacter*>(m_pBasket)->play("open", false, [this]() {
        static_cast<PlayFx::FxCharacter*>(m_pBasket)->play("normal", true);
    });
    if (eng::Node* basket = getNodeIn(kBlockBasket))
        basket->addChild(m_pBasket, 1);
    else
        addChild(m_pBasket, 31);
    m_pStepLabel = PlayFx::label(std::to_string(moves()), "font/walibi-holland.ttf", 40);
    m_pStepLabel->setPosition(0, -70);
    m_pBasket->addChild(m_pStepLabel, 2);
    // 4. The boss's bar is made with its first refresh: the boss itself
    // only exists once the level's board is set up.
    // 5.
    m_pEnergyBar = PlayFx::bar("img/dazhaojindu.png", true);
    PlayFx::setPercent(m_pEnergyBar, 0.f);
    if (eng::Node* block = getNodeIn(kBlockDazhao)) block->addChild(m_pEnergyBar, 2);
    m_pScoreLabel = PlayFx::label("0", "font/walibi-holland.ttf", 40);
    if (eng::Node* block = getNodeIn(kBlockScore)) block->addChild(m_pScoreLabel, 2);
    // 6.
    openUnlockedFunctions();
}

void MainPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // 7.
    registerBackKey(SCENE_GAME);
}

void MainPage::openUnlockedFunctions() {
    const int stage = unlockStage(PlayServices::num(NUM_LEVEL));
    setHighPriorityTouchArea(1, kBlockPause);
    if (stage >= 1) {
        setIsBlockVisible(40, false);
        setIsBlockVisible(36, false);
        setIsFunctionOpen(15, true);
        setIsFunctionOpen(16, true);
        setIsBlockVisible(26, true);
        setIsBlockVisible(27, true);
    }
    if (stage >= 2) setIsFunctionOpen(kBlockDazhao, true);
    if (stage >= 3) {
        setIsBlockVisible(37, false);
        setIsFunctionOpen(12, true);
        setIsBlockVisible(23, true);
    }
    if (stage >= 4) {
        setIsBlockVisible(38, false);
        setIsFunctionOpen(13, true);
        setIsBlockVisible(24, true);
    }
    if (stage >= 5) {
        setIsBlockVisible(39, false);
        setIsFunctionOpen(14, true);
        setIsBlockVisible(25, true);
    }
}

void MainPage::restrictToTutorialButton() {
    for (int block : {kBlockPause, 12, 13, 14, 15, 16, kBlockDazhao}) removeTouchArea(block);
    const int level = PlayServices::num(NUM_LEVEL);
    CTeachLayer* teach = m_pGameLayer ? m_pGameLayer->getTeachLayer() : nullptr;
    const int step = teach ? teach->getStep() : 0;
    int open = -1;
    if (level == 6 && step == 1) open = 15;
    if (level == 6 && step == 3) open = 16;
    if (level == 9 && step == 3) open = kBlockDazhao;
    if (level == 11) open = 12;
    if (level == 28) open = 13;
    if (level == 38) open = 14;
    if (open >= 0) setIsFunctionOpen(open, true);
}

bool MainPage::handleSingleTouchBegan(eng::Touch* touch, bool claimed) {
    if (!CGameLayer::m_bIsCanTouch || !m_pGameLayer) return true;
    if (!teachPending())
        openUnlockedFunctions();
    else
        restrictToTutorialButton();
    m_pGameLayer->touchBegan(touch->getLocation());
    return UIPage::handleSingleTouchBegan(touch, claimed);
}

void MainPage::handleSingleTouchMoved(eng::Touch* touch) {
    if (!m_pGameLayer) return;
    m_pGameLayer->touchMoved(touch->getLocation());
    UIPage::handleSingleTouchMoved(touch);
}

void MainPage::handleSingleTouchEnded(eng::Touch* touch) {
    if (!m_pGameLayer) return;
    m_pGameLayer->touchEnded(touch->getLocation());
    UIPage::handleSingleTouchEnded(touch);
}

void MainPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (!m_pGameLayer) return;
    if (block == kBlockPause) {
        popup(PausePage::create(this), 10);
        return;
    }
    if (block >= kBlockFirstBooster && block <= kBlockFirstBooster + 4) {
        const int id = block - kBlockFirstBooster;
        eng::Node* button = getNodeIn(block);
        if (teachPending()) {
            if (kickOnce == 0 || (kickOnce == 1 && id == 4)) {
                ++kickOnce;
                m_pGameLayer->toolsTouchEvent(button, id);
            }
            return;
        }
        if (PlayServices::user(UD_TOOL_BASE + id) > 0) {
            m_pGameLayer->toolsTouchEvent(button, id);
            updateToolsNum();
        } else {
            popup(BuyItemPage::create(id), 10);
        }
        return;
    }
    if (block == kBlockDazhao && m_pGameLayer->getEndState() == 0)
        m_pGameLayer->dazhaoTouchEvent(getNodeIn(block), 2);
}

void MainPage::keyBackClicked() {
    if (teachPending()) return;
    if (CSceneManager::sharedSceneManager()->m_eCurSceneTag != SCENE_GAME) return;
    if (!CGameLayer::m_bIsCanTouch) return;
    popup(PausePage::create(this), 10);
}

void MainPage::onExit() {
    CSceneManager::sharedSceneManager()->m_iReturnTag = 0;
    unregisterBackKey();
    kickOnce = 0;
    UIPage::onExit();
}

// ---- the layer's requests --------------------------------------------------

eng::Node* MainPage::getAimNode() { return getNodeIn(kBlockAim); }

void MainPage::updateStep() {
    if (m_pStepLabel) PlayFx::setText(m_pStepLabel, std::to_string(moves()));
    if (moves() < 6 && m_pGameLayer && m_pGameLayer->getEndState() == 0 && m_pBasket &&
        !m_pBasket->getActionByTag(kShakeTag)) {
        eng::Action* shake = eng::Sequence::create(ShakeAction::create(1.f, 10.f), eng::DelayTime::create(1.f));
        shake->setTag(kShakeTag);
        m_pBasket->runAction(shake);
    }
}

bool MainPage::isBasketShaking() const { return m_pBasket && m_pBasket->getActionByTag(kShakeTag); }

void MainPage::updateScore() {
    // A clearing step scores every removed piece on its own; the label's
    // text is drawn once per frame however often the score changed.
    if (m_bScorePending) return;
    m_bScorePending = true;
    scheduleOnce([this](float) { refreshScore(); }, 0.f, "refreshScore");
}

void MainPage::refreshScore() {
    m_bScorePending = false;
    if (m_pScoreLabel) PlayFx::setText(m_pScoreLabel, std::to_string(PlayServices::num(NUM_SCORE)));
    if (m_pGameLayer) m_pGameLayer->updateScoreBar();
}

void MainPage::updateEnergy(float percent) {
    if (m_pEnergyBar) PlayFx::setPercent(m_pEnergyBar, percent);
}

float MainPage::getEnergyPercent() const { return m_pEnergyBar ? PlayFx::percent(m_pEnergyBar) : 0.f; }
float MainPage::getHpPercent() const { return m_pHpBar ? PlayFx::percent(m_pHpBar) : 0.f; }

void MainPage::updateHp(int hp, int max) {
    if (!m_pHpBar) {
        m_pHpBar = PlayFx::bar("img/witch_bar1.png", false);
        PlayFx::setPercent(m_pHpBar, 100.f);
        if (eng::Node* block = getNodeIn(kBlockHpBar)) {
            block->addChild(PlayFx::sprite("img/Witchbar2.png"), 1);
            block->addChild(m_pHpBar, 2);
        } else {
            addChild(m_pHpBar, 29);
        }
    }
    if (!m_pHpLabel) {
        m_pHpLabel = PlayFx::label("", "font/walibi-holland.ttf", 30);
        if (eng::Node* block = getNodeIn(kBlockHpText))
            block->addChild(m_pHpLabel, 2);
        else
            addChild(m_pHpLabel, 30);
    }
    if (m_pHpBar) PlayFx::setPercent(m_pHpBar, max > 0 ? hp * 100.f / max : 0.f);
    // Hits arrive many to a frame; the text is drawn once per frame.
    m_nHp = hp;
    m_nHpMax = max;
    if (m_bHpPending) return;
    m_bHpPending = true;
    scheduleOnce(
        [this](float) {
            m_bHpPending = false;
            char text[32];
            std::snprintf(text, sizeof text, "%d/%d", m_nHp, m_nHpMax);
            PlayFx::setText(m_pHpLabel, text);
        },
        0.f, "refreshHp");
}

void MainPage::updateToolsNum() {
    for (int id = 0; id < 5; ++id)
        addString(kBlockFirstStock + id, PlayServices::user(UD_TOOL_BASE + id), 0, 8, 26);
}

void MainPage::initGameTools() {
    updateToolsNum();
    PlayServices::saveNum(NUM_ENERGY, 0);
    if (m_pGameLayer) m_pGameLayer->updateEnergy();
}

void MainPage::addLayer(eng::Node* node, int tag) {
    if (node) addChild(node, 100, tag);
}

void MainPage::removeAllTouchArea() { saveAndClearTouchAreas(); }

void MainPage::createCompletePage() { popup(CompletePage::create(), 20); }

void MainPage::createFuhuoPage() { popup(FuhuoPage::create(this), 20); }

void MainPage::showAdsPage() {
    if (ADsPage::enabled()) popup(ADsPage::create(this), 20);
}

void MainPage::showWatchVideo() { popup(IsWatchVideo::create(), 10); }

void MainPage::showAdsEffect() {
    if (m_pGameLayer) m_pGameLayer->showAdsEffect();
}

void MainPage::createWinPage() {
    if (PlayServices::user(UD_LIFE) != 5) PlayServices::addLife(1);
    const int kind = PlayServices::user(UD_TASK_3);
    if (PlayServices::user(UD_TASK_PROGRESS_BASE + kind) != -1 && kind >= 6 && kind <= 8) {
        int thresholds[3];
        PlayContext::starThresholds(thresholds);
        const int stars = PlayRules::starsFor(PlayServices::num(NUM_SCORE), thresholds);
        int add = 0;
        if (kind == 7) add = 1;
        if (kind == 8) add = stars;
        if (kind == 6 && PlayContext::boss()) add = 1;
        if (add) PlayServices::changeUser(UD_TASK_PROGRESS_BASE + kind, add);
    }
    popup(WinPage::create(this), 20);
}

}  // namespace KITE_GAME_LIB
