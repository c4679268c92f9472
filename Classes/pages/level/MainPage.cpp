/*
 * Hosts a running level: it builds the game layer and the counters around it, passes touches to
 * the layer and the buttons, and opens the pause, purchase and result pages. onEnter builds
 * everything once, and the layer then calls back through the update and create methods. Moves,
 * score and booster stock are read from PlayServices at each refresh, so the page keeps no copy of
 * them. While the level's tutorial is pending, each new touch closes the buttons except the one
 * the current step asks for.
 */
#include "pages/level/MainPage.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "pages/dialogs/ADsPage.h"
#include "pages/dialogs/PausePage.h"
#include "pages/level/LeaveLevel.h"
#include "pages/results/CompletePage.h"
#include "pages/results/FailedPage.h"
#include "pages/results/FuhuoPage.h"
#include "pages/results/WinPage.h"
#include "pages/rewards/BuyItemPage.h"
#include "pages/rewards/IsWatchVideo.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/ShakeAction.h"
#include "tutorial/CTeachLayer.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kBlockLayer = 1;
constexpr int kBlockAim = 9;
constexpr int kBlockPause = 10;
constexpr int kBlockScore = 11;
constexpr int kBlockFirstBooster = PlayRules::kFirstBoosterBlock;
constexpr int kBlockDazhao = 22;
constexpr int kBlockFirstStock = 23;
// The locked picture over each booster's button, by booster id.
constexpr int kBlockLocked[PlayRules::BOOSTER_COUNT] = {37, 38, 39, 40, 36};
constexpr int kBlockHpBar = 29;
constexpr int kBlockHpText = 30;
constexpr int kBlockBasket = 31;
constexpr float kHpBarScaleX = 0.6f;
constexpr int kShakeTag = 7301;
constexpr int kLockedTag = 7302;

int moves() { return PlayServices::num(NUM_MOVES); }
}  // namespace

// Counts booster taps let through during a tutorial; onExit sets it back to zero for the next
// level.
int MainPage::kickOnce = 0;

MainPage::MainPage() : UIPage(kForm, false) {}

MainPage* MainPage::create() {
    auto* page = new MainPage();
    page->autorelease();
    return page;
}

MainPage::~MainPage() {
    // Cleared only if the root still points here, because a newer page may have registered itself
    // before this one is destroyed.
    if (UILayer* root = UILayer::getCurrent())
        if (root->m_pMainPage == this) root->m_pMainPage = nullptr;
}

bool MainPage::teachPending() const {
    return PlayServices::user(UD_TEACH_PENDING_BASE + PlayServices::num(NUM_LEVEL)) == 1;
}

void MainPage::onEnter() {
    UIPage::onEnter();
    // Set before the built check, so the root finds this page again each time it re-enters.
    if (UILayer* root = UILayer::getCurrent()) root->m_pMainPage = this;
    // onEnter runs again if the page is put back on the stage; building twice would add a second
    // game layer and second counters.
    if (m_bBuilt) return;
    m_bBuilt = true;
    // The level's page tag.
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    // The old tag must be saved before the next line overwrites it.
    scenes->m_ePreSceneTag = scenes->m_eCurSceneTag;
    scenes->m_eCurSceneTag = SCENE_GAME;
    scenes->m_iReturnTag = SCENE_GAME;
    PlayFx::stopMusic();
    // The level layer, in screen coordinates.
    m_pGameLayer = CGameLayer::create(this);
    if (eng::Node* holder = getNodeIn(kBlockLayer)) {
        // The layer works in screen coordinates: undo the block's offset.
        m_pGameLayer->setPosition(holder->convertToNodeSpace(eng::Vec2(0, 0)));
        holder->addChild(m_pGameLayer, 6);
    } else {
        addChild(m_pGameLayer, 6);
        m_pGameLayer->setPosition(convertToNodeSpace(eng::Vec2(0, 0)));
    }
    // The basket that carries the moves counter.
    m_pBasket = PlayFx::FxCharacter::create("lanzi", 1.f);
    // The opening plays once and its end callback starts the looping idle animation.
    static_cast<PlayFx::FxCharacter*>(m_pBasket)->play(
        "open", false, [this]() { static_cast<PlayFx::FxCharacter*>(m_pBasket)->play("normal", true); });
    // Without its form block a node sits where the form normally puts it
    // (the page's origin is the screen centre), not over the board.
    if (eng::Node* basket = getNodeIn(kBlockBasket)) {
        basket->addChild(m_pBasket, 1);
    } else {
        addChild(m_pBasket, 31);
        m_pBasket->setPosition(-160, 520);
    }
    m_pStepLabel = PlayFx::label(std::to_string(moves()), "font/walibi-holland.ttf", 40);
    m_pStepLabel->setPosition(0, -70);
    // As a child of the basket, the number moves along when the basket shakes.
    m_pBasket->addChild(m_pStepLabel, 2);
    addCaptions();
    // The boss's bar is made with its first refresh: the boss itself
    // only exists once the level's board is set up.
    // Energy bottle and score label.
    m_pEnergyBar = PlayFx::bar("img/dazhaojindu.png", true);
    PlayFx::setPercent(m_pEnergyBar, 0.f);
    // Without its block (a damaged form) a node still needs an owner: an
    // unowned one is freed at the end of the frame while the page keeps it.
    if (eng::Node* block = getNodeIn(kBlockDazhao)) {
        block->addChild(m_pEnergyBar, 2);
    } else {
        addChild(m_pEnergyBar, 32);
        m_pEnergyBar->setPosition(200, 520);
    }
    m_pScoreLabel = PlayFx::label("0", "font/walibi-holland.ttf", 40);
    if (eng::Node* block = getNodeIn(kBlockScore)) {
        block->addChild(m_pScoreLabel, 2);
    } else {
        addChild(m_pScoreLabel, 33);
        m_pScoreLabel->setPosition(0, 600);
    }
    // Buttons unlocked by the level.
    openUnlockedFunctions();
    // Runs after the unlocked buttons are opened and greys the rest, using the same unlock levels.
    markLockedBoosters();
}

// What the two numbers at the top are, in words under them.
void MainPage::addCaptions() {
    auto caption = [](const char* text) {
        eng::Node* l = PlayFx::label(text, "font/walibi-holland.ttf", 22);
        if (auto* label = dynamic_cast<eng::Label*>(l)) label->setTextColor(eng::Color4B(255, 240, 200, 255));
        return l;
    };
    if (m_pBasket) {
        eng::Node* moves = caption("Moves");
        moves->setPosition(0, -100);
        m_pBasket->addChild(moves, 2);
    }
    if (eng::Node* block = getNodeIn(kBlockScore)) {
        eng::Node* score = caption("Score");
        score->setPosition(0, -34);
        block->addChild(score, 2);
    }
}

// A booster the player has not reached yet is greyed and says at which
// level it opens, on a dark plate over its button.
void MainPage::markLockedBoosters() {
    const int level = PlayServices::num(NUM_LEVEL);
    for (int id = 0; id < PlayRules::BOOSTER_COUNT; ++id) {
        const int opens = PlayRules::boosterUnlockLevel(id);
        eng::Node* button = getNodeIn(kBlockFirstBooster + id);
        // A booster that opens at level 11 is marked at level 10 and skipped from 11 on.
        if (!button || level >= opens) continue;
        button->setCascadeColorEnabled(true);
        button->setColor(eng::Color3B(110, 110, 120));
        // Done before the check for an existing plate, because updateToolsNum writes the stock
        // again at every refresh and it has to be removed each time.
        removeAppendedNodes(kBlockFirstStock + id);  // no stock to show for it yet
        // The plate is built once; later refreshes find it by its tag.
        if (button->getChildByTag(kLockedTag)) continue;
        eng::Node* lock = eng::Node::create();
        eng::LayerColor* plate = eng::LayerColor::create(eng::Color4B(25, 20, 40, 215), 86.f, 34.f);
        // A colour layer is drawn from its lower left corner, so half of 86 by 34 is taken off to
        // centre it on the lock node.
        plate->setPosition(-43.f, -17.f);
        lock->addChild(plate, 0);
        eng::Node* text = PlayFx::label("Lv " + std::to_string(opens), "font/walibi-holland.ttf", 24);
        lock->addChild(text, 1);
        lock->setPosition(0, -28);
        button->addChild(lock, 50, kLockedTag);
    }
}

void MainPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // The back key, once the page's openings end; offered while SCENE_GAME is current.
    registerBackKey(SCENE_GAME);
}

void MainPage::openUnlockedFunctions() {
    const int level = PlayServices::num(NUM_LEVEL);
    // Pause is opened whatever the level, before the boosters are checked.
    setHighPriorityTouchArea(1, kBlockPause);
    for (int id = 0; id < PlayRules::BOOSTER_COUNT; ++id) {
        if (level < PlayRules::boosterUnlockLevel(id)) continue;
        setIsBlockVisible(kBlockLocked[id], false);
        setIsFunctionOpen(kBlockFirstBooster + id, true);
        setIsBlockVisible(kBlockFirstStock + id, true);
    }
    // The ultimate button opens with the energy bottle.
    if (PlayRules::levelGainsEnergy(level)) setIsFunctionOpen(kBlockDazhao, true);
}

void MainPage::restrictToTutorialButton() {
    // Everything is closed first, so whatever an earlier step or openUnlockedFunctions left open
    // cannot stay active.
    removeTouchArea(kBlockPause);
    for (int id = 0; id < PlayRules::BOOSTER_COUNT; ++id) removeTouchArea(kBlockFirstBooster + id);
    removeTouchArea(kBlockDazhao);
    const int level = PlayServices::num(NUM_LEVEL);
    CTeachLayer* teach = m_pGameLayer ? m_pGameLayer->getTeachLayer() : nullptr;
    // Without a tutorial layer the step counts as 0, which opens nothing on levels 6 and 9. Levels
    // 11, 28 and 38 do not look at the step.
    const int step = teach ? teach->getStep() : 0;
    auto booster = [](int id) { return kBlockFirstBooster + id; };
    // Stays at -1 when no case fits, for example level 6 at step 2, and then no button is opened.
    int open = -1;
    if (level == 6 && step == 1) open = booster(PlayRules::BOOSTER_JIAOHUAN);
    if (level == 6 && step == 3) open = booster(PlayRules::BOOSTER_ADD_STEP);
    if (level == 9 && step == 3) open = kBlockDazhao;
    if (level == 11) open = booster(PlayRules::BOOSTER_CHUIZI);
    if (level == 28) open = booster(PlayRules::BOOSTER_SHUFFLE);
    if (level == 38) open = booster(PlayRules::BOOSTER_MOFABANG);
    if (open >= 0) setIsFunctionOpen(open, true);
}

bool MainPage::handleSingleTouchBegan(eng::Touch* touch, bool claimed) {
    // With touches off, neither the board nor the buttons hear of this one.
    if (!CGameLayer::m_bIsCanTouch || !m_pGameLayer) return true;
    // Worked out anew at each touch, since the tutorial may have moved on since the last. It has
    // to come before the base class call, which handles the page's own blocks.
    if (!teachPending()) openUnlockedFunctions();
    else restrictToTutorialButton();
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
    // As in the other two handlers, the board hears of the touch before the page's buttons do.
    m_pGameLayer->touchEnded(touch->getLocation());
    UIPage::handleSingleTouchEnded(touch);
}

void MainPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (!m_pGameLayer) return;
    if (block == kBlockPause) {
        popup(PausePage::create(this), 10);
        return;
    }
    if (block >= kBlockFirstBooster && block < kBlockFirstBooster + PlayRules::BOOSTER_COUNT) {
        const int id = block - kBlockFirstBooster;
        eng::Node* button = getNodeIn(block);
        if (teachPending()) {
            // The first tap passes for whichever booster is open, a second only for the extra
            // moves, as level 6 teaches two boosters. Later taps do nothing. The stock is not
            // checked here, so an empty one does not open the purchase page.
            if (kickOnce == 0 || (kickOnce == 1 && id == PlayRules::BOOSTER_ADD_STEP)) {
                ++kickOnce;
                m_pGameLayer->toolsTouchEvent(button, id);
            }
            return;
        }
        if (PlayServices::user(UD_TOOL_BASE + id) > 0) {
            m_pGameLayer->toolsTouchEvent(button, id);
            // Using the booster may have changed its stock, so the numbers are drawn again.
            updateToolsNum();
        } else {
            popup(BuyItemPage::create(id), 10);
        }
        return;
    }
    // Once the level has ended, in whatever way, the ultimate button no longer answers.
    if (block == kBlockDazhao && m_pGameLayer->getEndState() == PlayRules::END_PLAYING)
        m_pGameLayer->dazhaoTouchEvent(getNodeIn(block), 2);
}

void MainPage::keyBackClicked() {
    // The pause page would cover the tutorial, so the back key waits until it is done.
    if (teachPending()) return;
    if (CSceneManager::sharedSceneManager()->m_eCurSceneTag != SCENE_GAME) return;
    if (!CGameLayer::m_bIsCanTouch) return;
    popup(PausePage::create(this), 10);
}

void MainPage::onExit() {
    // Undoes the return tag set in onEnter.
    CSceneManager::sharedSceneManager()->m_iReturnTag = 0;
    unregisterBackKey();
    kickOnce = 0;
    UIPage::onExit();
}

// ---- the layer's requests --------------------------------------------------

eng::Node* MainPage::getAimNode() { return getNodeIn(kBlockAim); }

void MainPage::updateStep() {
    if (m_pStepLabel) PlayFx::setText(m_pStepLabel, std::to_string(moves()));
    // Starts at 5 moves left, not at 6, and only while the level is still being played.
    if (moves() < 6 && m_pGameLayer && m_pGameLayer->getEndState() == PlayRules::END_PLAYING && m_pBasket &&
        !m_pBasket->getActionByTag(kShakeTag)) {
        // The delay at the end keeps the tagged action alive after the shake, so updates in that
        // pause do not start another at once.
        eng::Action* shake = eng::Sequence::create(ShakeAction::create(1.f, 10.f), eng::DelayTime::create(1.f));
        shake->setTag(kShakeTag);
        m_pBasket->runAction(shake);
    }
}

std::string MainPage::getScoreText() const { return PlayFx::text(m_pScoreLabel); }

bool MainPage::isBasketShaking() const { return m_pBasket && m_pBasket->getActionByTag(kShakeTag); }

void MainPage::updateScore() {
    // The label and the bar show the score of the frame it was earned in.
    if (m_pScoreLabel) PlayFx::setText(m_pScoreLabel, std::to_string(PlayServices::num(NUM_SCORE)));
    if (m_pGameLayer) m_pGameLayer->updateScoreBar();
}

void MainPage::updateEnergy(float percent) {
    if (m_pEnergyBar) PlayFx::setPercent(m_pEnergyBar, percent);
}

float MainPage::getEnergyPercent() const { return m_pEnergyBar ? PlayFx::percent(m_pEnergyBar) : 0.f; }
float MainPage::getHpPercent() const { return m_pHpBar ? PlayFx::percent(m_pHpBar) : 0.f; }

void MainPage::updateHp(int hp, int max) {
    // Bar and label are made on the first call; later calls only change their values.
    if (!m_pHpBar) {
        m_pHpBar = PlayFx::bar("img/witch_bar1.png", false);
        PlayFx::setPercent(m_pHpBar, 100.f);
        if (eng::Node* block = getNodeIn(kBlockHpBar)) {
            // Narrowed to stay clear of the moves counter on its left and
            // the jar on its right.
            eng::Node* frame = PlayFx::sprite("img/Witchbar2.png");
            frame->setScaleX(kHpBarScaleX);
            m_pHpBar->setScaleX(kHpBarScaleX);
            block->addChild(frame, 1);
            block->addChild(m_pHpBar, 2);
        } else {
            // Without its block the bar hangs on the page, with no frame and at full width.
            addChild(m_pHpBar, 29);
        }
    }
    if (!m_pHpLabel) {
        m_pHpLabel = PlayFx::label("", "font/walibi-holland.ttf", 30);
        if (eng::Node* block = getNodeIn(kBlockHpText)) block->addChild(m_pHpLabel, 2);
        else addChild(m_pHpLabel, 30);
    }
    // 30 of 40 gives 75 percent; the float factor keeps the division from being cut to whole
    // numbers. A maximum of 0 gives an empty bar instead of a division by zero.
    if (m_pHpBar) PlayFx::setPercent(m_pHpBar, max > 0 ? hp * 100.f / max : 0.f);
    // Hits arrive many to a frame; the text is drawn once per frame.
    m_nHp = hp;
    m_nHpMax = max;
    // Three hits in one frame leaving 9, 8 and 7 of 10 schedule one refresh. The later two only
    // overwrite the stored values, and the text becomes "7/10".
    if (m_bHpPending) return;
    m_bHpPending = true;
    scheduleOnce(
        [this](float) {
            // Lowered first, so the next hit can schedule a refresh again.
            m_bHpPending = false;
            char text[32];
            std::snprintf(text, sizeof text, "%d/%d", m_nHp, m_nHpMax);
            PlayFx::setText(m_pHpLabel, text);
        },
        0.f, "refreshHp");
}

void MainPage::updateToolsNum() {
    for (int id = 0; id < 5; ++id) addString(kBlockFirstStock + id, PlayServices::user(UD_TOOL_BASE + id), 0, 8, 26);
    // Must follow the loop, which also writes a stock number for locked boosters; this takes those
    // away again.
    markLockedBoosters();
}

void MainPage::initGameTools() {
    updateToolsNum();
    // The stored energy is emptied before the layer is asked to update, so the level starts from
    // zero.
    PlayServices::saveNum(NUM_ENERGY, 0);
    if (m_pGameLayer) m_pGameLayer->updateEnergy();
}

void MainPage::addLayer(eng::Node* node, int tag) {
    // Order 100 puts the node above the counters, which use orders up to 33 when added to the page
    // itself.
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
    // A win gives back the life that starting the level took: 5 became 4 and is 5 again. At
    // exactly 5 nothing is added.
    if (PlayServices::user(UD_LIFE) != 5) PlayServices::addLife(1);
    const int kind = PlayServices::user(UD_TASK_3);
    // Only kinds 6 to 8 are counted here, and a progress of -1 keeps the task from being touched.
    if (PlayServices::user(UD_TASK_PROGRESS_BASE + kind) != -1 && kind >= 6 && kind <= 8) {
        int thresholds[3];
        PlayContext::starThresholds(thresholds);
        const int stars = PlayRules::starsFor(PlayServices::num(NUM_SCORE), thresholds);
        // A win with two stars adds 2 for kind 8 and 1 for kind 7. Kind 6 gets 1 only on a level
        // with a boss; otherwise this stays 0 and nothing is written.
        int add = 0;
        if (kind == 7) add = 1;
        if (kind == 8) add = stars;
        if (kind == 6 && PlayContext::boss()) add = 1;
        if (add) PlayServices::changeUser(UD_TASK_PROGRESS_BASE + kind, add);
    }
    // Opened last, so the life and the task progress are already stored when the win page is
    // created.
    popup(WinPage::create(this), 20);
}

}  // namespace KITE_GAME_LIB
