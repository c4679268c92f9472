// The win, the specials set off at the end, bonus time, the result and the
// revive.
#include <string>

#include "board/CBoxSprite.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "bridge/SmsHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "play/CGameLayer.h"
#include "play/ILevelPage.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "play/RoleNode.h"
#include "ui/CSceneManager.h"

namespace {
constexpr int kYouWinTag = 10086;
constexpr int kMaxSpecialFirings = 60;
}  // namespace

// Records that the target is met and nothing more; the banner waits for WinCallBack. The guard
// makes repeated calls harmless and keeps a later ending state from being set back.
void CGameLayer::gameWin() {
    if (m_nEndState != PlayRules::END_PLAYING) return;
    m_nEndState = PlayRules::END_TARGET_MET;
    unschedule("onSleepCallBack");
    if (!bossLevel()) witchState(PlayRules::WITCH_WIN);
}

// Decides what follows when an end-of-cascade label finishes: the end of an exhausted skill while
// the level is still being played, or the win banner once gameWin has recorded the target. A null
// label is accepted and leaves the label count alone.
void CGameLayer::WinCallBack(eng::Node* label) {
    if (label) {
        label->removeFromParent();
        if (m_nCascadeLabels > 0) --m_nCascadeLabels;
    }
    if (m_nEndState == PlayRules::END_PLAYING) {
        // Closes a rage whose energy ran out while the board was busy, when dazhaoshuaijianStep
        // could only leave its pending flag. A running quick fill holds this back, since the
        // energy is on its way up again.
        if (PlayContext::rage() && (PlayServices::num(NUM_ENERGY) < 1 || m_bDazhaoEndPending) && !m_bFillRunning) {
            const eng::Size win = eng::Director::getInstance()->getWinSize();
            endDazhao(eng::Vec2(win.width / 2, win.height / 2), true);
        }
        return;
    }
    if (m_nEndState != PlayRules::END_TARGET_MET || m_bWinShown) return;
    // Further labels may finish after this one; the flag keeps them from starting the banner and
    // the ending chain again.
    m_bWinShown = true;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Node* title = PlayFx::armature("biaotidh", 0, [](eng::Node* n) { n->removeFromParent(); });
    title->setPosition(win.width / 2, win.height / 2);
    addChild(title, 100);
    if (!getChildByTag(kYouWinTag)) {
        // The end of this animation carries the ending on: youwinFinish leads to winLabelCallBack,
        // which starts setting off the specials.
        eng::Node* youwin = PlayFx::armature("youwin", 0, [this](eng::Node* n) { youwinFinish(n); });
        youwin->setPosition(win.width / 2, win.height / 2);
        youwin->setScale(1.5f);
        addChild(youwin, 100, kYouWinTag);
    }
    PlayFx::sound("music/youwin.mp3");
    // A win ends the skill at once, without its closing animation.
    if (PlayContext::rage()) endDazhao(eng::Vec2(), false);
}

void CGameLayer::youwinFinish(eng::Node* armature) {
    if (armature) armature->removeFromParent();
    winLabelCallBack();
}

void CGameLayer::winLabelCallBack() {
    m_nEndState = PlayRules::END_FINISHING;
    m_bEffectBusy = false;
    PlayServices::saveNum(NUM_COMBO, 1);
    cleanAllSpecialBox();
}

// Sets off at most one special per call and has to be called again after each cascade. When none
// is left, m_nBonusState decides: 2 means bonus time is over and the level ends, otherwise bonus
// time begins. The firing count is not reset between these two passes, so they share the limit of
// 60.
void CGameLayer::cleanAllSpecialBox() {
    m_bClearingSpecials = true;
    // Cascades during the ending make new specials, and a special a hit
    // cannot remove would be chosen forever: after this many firings the
    // board is taken as cleared of specials, so the ending stays short.
    CGameRect* cell = ++m_nSpecialFirings <= kMaxSpecialFirings ? m_pGameMap->chooseSpecialRect() : nullptr;
    if (cell) {
        // Asks for the clearing phase before the hit, so the state machine handles the resulting
        // cascade once the animations are over.
        PlayContext::setPendingPhase(PHASE_CLEARING);
        PlayBoard::markAreaHit(cell);
        cell->hurt(0);
        m_pGameMap->updateBoxArr();
    } else {
        m_bClearingSpecials = false;
        m_bEffectBusy = true;
        if (m_nBonusState == 2) {
            gameEnd();
        } else {
            if (m_pPage) m_pPage->removeAllTouchArea();
            // A combo above 2 delays the banner by a second. The combo is reset at the bottom of
            // the method, after this test, because resetting it earlier would make the delay
            // unreachable.
            if (PlayServices::num(NUM_COMBO) > 2) {
                scheduleOnce([this](float dt) { bounsTimeBeginStep(dt); }, 1.f, "bounsTimeBeginStep");
            } else {
                PlayFx::sound("music/bonus.mp3");
                bounsTimeBeginStep(-1.f);
            }
        }
    }
    PlayServices::saveNum(NUM_COMBO, 1);
}

void CGameLayer::bounsTimeBeginStep(float dt) {
    // A negative dt marks the direct call from cleanAllSpecialBox, which has already played a
    // sound of its own.
    if (dt >= 0.f) PlayFx::sound("music/bouns.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Node* banner = PlayFx::armature("bounstime", 0, [this](eng::Node* n) { bounstimeFinish(n); });
    banner->setPosition(win.width / 2, win.height / 2);
    banner->setScale(1.5f);
    addChild(banner, 100);
}

void CGameLayer::bounstimeFinish(eng::Node* armature) {
    if (armature) armature->removeFromParent();
    bounsUpCallBack();
}

void CGameLayer::bounsUpCallBack() {
    m_bEffectBusy = false;
    bounsTime();
}

// Fires one shot every 0.2 s for each move left: with 5 moves, five shots in about a second. With
// no moves left the level ends directly, without a second pass over the specials.
void CGameLayer::bounsTime() {
    if (PlayServices::num(NUM_MOVES) > 0) {
        m_nBonusState = 1;
        m_bEffectBusy = true;
        schedule([this](float dt) { bounsTimeStep(dt); }, "bounsTimeStep", 0.2f);
    } else {
        gameEnd();
    }
}

// The move is spent and the score added even when shotTarget finds no piece, so the countdown
// reaches zero on any board.
void CGameLayer::bounsTimeStep(float) {
    // A shot from the moves counter at a plain piece, if one is left.
    if (CBoxSprite* target = shotTarget(SHOT_BONUS)) {
        // Used when there is no page or its moves counter is not attached to a parent.
        eng::Vec2 from(360, 1100);
        if (m_pPage)
            if (eng::Node* step = m_pPage->getStepNode())
                if (step->getParent())
                    from = convertToNodeSpace(step->getParent()->convertToWorldSpace(step->getPosition()));
        shoot(from, target, SHOT_BONUS, true);
    }
    // The shot's sound.
    PlayFx::sound("music/bounsfashe.mp3");
    // The shot spends a move.
    if (PlayServices::num(NUM_MOVES) > 0) {
        PlayServices::changeNum(NUM_MOVES, -1);
        if (m_pPage) m_pPage->updateStep();
    }
    // The last move spent: the specials go off after a second.
    if (PlayServices::num(NUM_MOVES) == 0) {
        unschedule("bounsTimeStep");
        scheduleOnce([this](float dt) { waitStep(dt); }, 1.f, "waitStep");
    }
    // Every shot scores the bonus of game-control column 18.
    PlayServices::changeNum(NUM_SCORE, PlayContext::control(18));
    updateGameScore();
}

void CGameLayer::waitStep(float) {
    // Must be set before cleanAllSpecialBox, which would otherwise start bonus time again once the
    // specials are gone.
    m_nBonusState = 2;
    unschedule("bounsTimeStep");
    m_bEffectBusy = false;
    PlayServices::saveNum(NUM_COMBO, 1);
    cleanAllSpecialBox();
}

void CGameLayer::gameEnd() {
    // Stops the turn state machine, so no further phase runs while the result is on its way.
    unschedule("gameStep");
    m_bStepRunning = false;
    if (PlayServices::num(NUM_COMBO) > 2)
        scheduleOnce([this](float dt) { winWaitTimeStep(dt); }, 1.f, "winWaitTimeStep");
    else createWinLayer();
}

void CGameLayer::winWaitTimeStep(float) { createWinLayer(); }

void CGameLayer::createWinLayer() {
    // The result is recorded once; a second call would save and track the win again.
    if (m_bResultShown) return;
    m_bResultShown = true;
    // Victory music; the level's step and hint stop.
    PlayFx::music("music/shenglijiemian.mp3", false);
    unschedule("gameStep");
    m_bStepRunning = false;
    stopTishi();
    PlayServices::loadDazhaoTable();
    // Stars, best score, total stars and, on a first clear, lives and the next level.
    const int lv = level();
    PlayRules::ResultInput in;
    in.level = lv;
    in.score = PlayServices::num(NUM_SCORE);
    // Fills the thresholds in place, so it has to run before recordWin reads them.
    PlayContext::starThresholds(in.thresholds);
    // Best scores are stored under one key per level: level 12 uses the base plus 12.
    in.bestScore = PlayServices::user(UD_BEST_SCORE_BASE + lv);
    in.totalStars = PlayServices::user(UD_TOTAL_STARS);
    in.maxLevel = PlayServices::user(UD_MAX_LEVEL);
    in.lives = PlayServices::user(UD_LIFE);
    in.levelCount = PlayContext::levelCount();
    const PlayRules::ResultOutput out = PlayRules::recordWin(in);
    // Values are written back only where recordWin changed them, so replaying a level without
    // improvement saves neither stars nor score.
    if (out.totalStars != in.totalStars) PlayServices::saveUser(UD_TOTAL_STARS, out.totalStars);
    if (out.bestScore != in.bestScore) PlayServices::saveUser(UD_BEST_SCORE_BASE + lv, out.bestScore);
    if (out.firstClear) {
        CSceneManager::sharedSceneManager()->m_bNewLevelCleared = 1;
        PlayServices::saveUser(UD_LIFE, out.lives);
        PlayServices::saveUser(UD_MAX_LEVEL, out.maxLevel);
    }
    // Analytics: the level was won.
    KITE_GAME_LIB::SmsHelper::track("level", "true", std::to_string(lv).c_str());
    // The complete page.
    if (m_pPage) m_pPage->createCompletePage();
}

// Offers the revive after a loss. The loss is tracked each time the offer is made, so a level
// revived and lost again counts twice.
void CGameLayer::createFuhuoLayer() {
    m_bReviveOffered = true;
    if (PlayFx::musicSwitchedOn() && PlayFx::musicPlaying()) PlayFx::music("music/bushuyongjin.mp3", false);
    KITE_GAME_LIB::SmsHelper::track("level", "false", std::to_string(level()).c_str());
    if (m_pPage) m_pPage->createFuhuoPage();
    if (bossLevel()) {
        PlayFx::sound("music/bossshenglipeiyin.mp3");
    } else {
        unschedule("onSleepCallBack");
        witchState(PlayRules::WITCH_LOSE);
    }
}

void CGameLayer::fuhuo() {
    m_bReviveOffered = false;
    if (!PlayContext::rage()) PlayFx::music(bossLevel() ? "music/bossyinyue.mp3" : "music/game_music.mp3", true);
    else if (PlayFx::musicSwitchedOn() && PlayFx::musicPlaying()) PlayFx::music("music/dazhaoyinyue.mp3", true);
    PlayFx::sound("music/click.mp3");
    PlayFx::sound("music/mannengliang.mp3");
    PlayFx::sound("music/fuhuopeiyin.mp3");
    if (!bossLevel()) witchState(PlayRules::WITCH_HAPPY_LITTLE);
    // The revived board may be the one that had no move left.
    m_bCheckDeadBoard = true;
    // The moves are handed out one by one by addFuhuoStep rather than all at once.
    schedule([this](float dt) { addFuhuoStep(dt); }, "addFuhuoStep", 0.2f);
}

// Adds a move per tick until there are at least 5: from 0 that takes five ticks, about a second.
// The test follows the addition, so a level lost with 12 moves left still gains one and stops at
// 13.
void CGameLayer::addFuhuoStep(float) {
    PlayServices::changeNum(NUM_MOVES, 1);
    const int moves = PlayServices::num(NUM_MOVES);
    if (m_pPage) {
        m_pPage->updateStep();
        if (eng::Node* label = m_pPage->getStepNode()) {
            // A pulse lasts 0.45 s but ticks come every 0.2 s, so the previous pulse is cut off
            // and the scale reset before a new one starts.
            label->stopAllActions();
            label->setScale(1.f);
            label->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.3f), eng::ScaleTo::create(0.3f, 1.f)));
        }
    }
    if (moves >= 5) {
        unschedule("addFuhuoStep");
        // The drain starts once the moves have been handed out, and just when the skill was still
        // running with energy left.
        if (PlayContext::rage() && PlayServices::num(NUM_ENERGY) >= 1) {
            m_bDrainRunning = true;
            schedule([this](float dt) { dazhaoshuaijianStep(dt); }, "dazhaoshuaijianStep", 1.f);
        }
    }
}
