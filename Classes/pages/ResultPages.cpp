/*
 * Runs the end of a level attempt: the complete banner leads to the win page, and the revive offer
 * leads back into play or to the failure page. The pages read score, level and stock from
 * PlayServices and pass the player's choice on through flags in CSceneManager, which are set
 * before leaveLevelToMap so that the exit can see them. Removing a page may free it, so the
 * handlers copy the MainPage pointer or retain the page before they do it.
 */
#include "pages/ResultPages.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "pages/MainPage.h"
#include "pages/SmsHelper.h"
#include "play/CGameLayer.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayRules.h"
#include "play/PlayServices.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
// The static inside the function is built on first use, so a handler can be set at any point of
// start-up.
std::function<void(MainPage*)>& leaveHandler() {
    static std::function<void(MainPage*)> handler;
    return handler;
}

template <class T>
T* autoreleased(T* page) {
    page->autorelease();
    return page;
}

void label(UIPage* page, int block, const std::string& text, int size) {
    eng::Node* l = PlayFx::label(text, "font/walibi-holland.ttf", float(size));
    if (eng::Node* holder = page->getNodeIn(block))
        holder->addChild(l, 5, 1);
    else
        page->addChild(l, 50, 1);
}
}  // namespace

void setLeaveLevelHandler(std::function<void(MainPage*)> handler) { leaveHandler() = std::move(handler); }

void leaveLevelToMap(MainPage* page) {
    if (leaveHandler()) {
        leaveHandler()(page);
        return;
    }
    if (page) page->removeFromParent();
}

// ---- complete banner ------------------------------------------------------

CompletePage* CompletePage::create() { return autoreleased(new CompletePage()); }

void CompletePage::onEnter() {
    UIPage::onEnter();
    setTouchOnReady(false);
    eng::Node* banner = getNodeIn(1);
    if (!banner) banner = this;
    const eng::Vec2 home = banner == this ? getPosition() : eng::Vec2(0, -11);
    // The banner waits 1200 above its resting height of -11, so the first move brings it down and
    // the last one takes it back up.
    if (banner != this) banner->setPosition(home + eng::Vec2(0, 1200));
    auto* drop = eng::Sequence::create(
        eng::DelayTime::create(0.25f), eng::EaseExponentialOut::create(eng::MoveTo::create(0.5f, eng::Vec2(0, -11))),
        eng::DelayTime::create(0.1f),
        eng::EaseExponentialIn::create(eng::MoveTo::create(0.5f, eng::Vec2(0, -11 + 1200))),
        eng::DelayTime::create(0.25f), eng::CallFuncN::create([this](eng::Node* n) { finishCallBack(n); }));
    // The steps last 0.25 + 0.5 + 0.1 + 0.5 + 0.25 = 1.6 s, and half speed makes that 3.2 s.
    // Without a node for block 1 nothing moves, but the page waits the same 3.2 s, so the win page
    // is asked for at the same moment.
    if (banner != this)
        banner->runAction(eng::Speed::create(drop, 0.5f));
    else
        runAction(eng::Sequence::create(eng::DelayTime::create(3.2f),
                                        eng::CallFuncN::create([this](eng::Node* n) { finishCallBack(n); })));
}

void CompletePage::finishCallBack(eng::Node*) {
    // The removal can drop the last reference while this method still runs, so an extra one is
    // held to the end. The banner keeps no MainPage pointer and looks it up through the game
    // layer; if either is gone, no win page is made.
    retain();
    removeFromParent();
    if (CGameLayer* layer = CSceneManager::sharedSceneManager()->m_pGameLayer)
        if (auto* page = dynamic_cast<MainPage*>(layer->getPage())) page->createWinPage();
    release();
}

// ---- win page ----------------------------------------------------------------

int WinPage::m_piStarNum = 0;

WinPage* WinPage::create(MainPage* page) { return autoreleased(new WinPage(page)); }

void WinPage::onEnter() {
    UIPage::onEnter();
    const int level = PlayServices::num(NUM_LEVEL);
    const int score = PlayServices::num(NUM_SCORE);
    char text[64];
    std::snprintf(text, sizeof text, "level %d", level);
    label(this, 9, text, 60);
    std::snprintf(text, sizeof text, "Best score %d", PlayServices::user(UD_BEST_SCORE_BASE + level));
    label(this, 7, text, 30);
    label(this, 5, std::to_string(score), 60);
    int thresholds[3];
    PlayContext::starThresholds(thresholds);
    m_piStarNum = PlayRules::starsFor(score, thresholds);
    // Blocks 2 to 4 are the stars, and those not earned are switched off: 2 stars switch off block
    // 4 alone, 0 stars all three.
    for (int k = m_piStarNum; k < 3; ++k) setIsFunctionOpen(2 + k, false);
    setTouchArea(1, 6);
}

void WinPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 6) {
        CSceneManager::sharedSceneManager()->m_bOpenNextLevel = 1;
    } else if (block == 8) {
        CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
    } else {
        // A release on another block must return here, or it would close the page and leave the
        // level.
        return;
    }
    MainPage* page = m_pMainPage;
    removeFromParent();
    leaveLevelToMap(page);
}

// ---- revive offer ----------------------------------------------------------------

FuhuoPage* FuhuoPage::s_live = nullptr;

// The newest offer registers itself, so that remove() can close it without being given a pointer.
FuhuoPage::FuhuoPage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) { s_live = this; }

FuhuoPage::~FuhuoPage() {
    // An older offer destroyed late must not clear the pointer to a newer one.
    if (s_live == this) s_live = nullptr;
}

FuhuoPage* FuhuoPage::create(MainPage* page) { return autoreleased(new FuhuoPage(page)); }

void FuhuoPage::remove() {
    if (s_live) s_live->removeFromParent();
}

void FuhuoPage::onEnter() {
    UIPage::onEnter();
    // The count goes up before it is read below: starting from 0, the first offer reads 1 and gets
    // the video, the second reads 2 and does not.
    PlayServices::changeUser(UD_REVIVE_COUNT, 1);
    label(this, 7, "Get Moves", 40);
    m_bItem = PlayServices::user(UD_TOOL_BASE + 4) >= 1;
    // Blocks 3 and 4 are alternatives: a booster in stock is offered first, and gems only when
    // there is none.
    setIsFunctionOpen(4, !m_bItem);
    setIsFunctionOpen(3, m_bItem);
    if (m_bItem) label(this, 3, std::to_string(PlayServices::user(UD_TOOL_BASE + 4)), 32);
    m_bVideo = PlayServices::user(UD_REVIVE_COUNT) < 2;
    if (m_bVideo)
        setIsFunctionOpen(6, true);
    else
        setIsBlockSelected(6, true, false);
    setTouchArea(1, 2);
    if (m_bItem)
        setTouchArea(1, 3);
    else
        setTouchArea(1, 4);
}

void FuhuoPage::revive() {
    MainPage* page = m_pMainPage;
    // Callers take the payment before this runs. The offer leaves the screen first, and the
    // reference keeps it alive until the level has been revived and the tool counts updated.
    retain();
    removeFromParent();
    if (page && page->getGameLayer()) {
        page->getGameLayer()->fuhuo();
        page->updateToolsNum();
    }
    release();
}

void FuhuoPage::onReleaseEventHappen(eng::Vec2, int block) {
    switch (block) {
    case 2:
        replaceBy(FailedPage::create(m_pMainPage), 20);
        break;
    case 3:
        // The stock is read again at the moment of spending, so this cannot take it below zero.
        if (PlayServices::user(UD_TOOL_BASE + 4) < 1) return;
        PlayServices::changeUser(UD_TOOL_BASE + 4, -1);
        revive();
        break;
    case 4:
        // The price is 9 gems: 8 are refused and the offer stays open, while exactly 9 are
        // accepted and leave 0.
        if (PlayServices::user(UD_DIAMOND) <= 8) {
            eng::log("revive: %d gems is not enough; the shop would open here", PlayServices::user(UD_DIAMOND));
            return;
        }
        PlayServices::changeUser(UD_DIAMOND, -9);
        revive();
        break;
    case 6:
        if (m_bVideo) SmsHelper::getFreeMoney(1);
        break;
    default:
        break;
    }
}

// ---- failure page ----------------------------------------------------------------

FailedPage* FailedPage::create(MainPage* page) { return autoreleased(new FailedPage(page)); }

void FailedPage::onEnter() {
    UIPage::onEnter();
    char text[64];
    std::snprintf(text, sizeof text, "level %d", PlayServices::num(NUM_LEVEL));
    label(this, 4, text, 60);
    label(this, 5, std::to_string(PlayServices::num(NUM_SCORE)), 60);
    setTouchArea(2, 2, 7);
}

void FailedPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block != 2 && block != 7) return;
    // Both blocks leave the level, but only 7 asks for it to be opened again, and the flag has to
    // be set before the exit runs.
    if (block == 7) CSceneManager::sharedSceneManager()->m_bReopenLevel = 1;
    MainPage* page = m_pMainPage;
    removeFromParent();
    leaveLevelToMap(page);
}

}  // namespace KITE_GAME_LIB
