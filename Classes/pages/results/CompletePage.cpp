/*
 * Plays the level-complete banner once and then hands over to the win page. onEnter() starts the
 * animation or, without a banner node, a plain wait of the same length; both end in
 * finishCallBack(), which removes this page before asking the in-level page for the next one.
 */
#include "pages/results/CompletePage.h"

#include "engine/actions/Actions.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/MainPage.h"
#include "play/CGameLayer.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

CompletePage* CompletePage::create() { return autoreleased(new CompletePage()); }

void CompletePage::onEnter() {
    UIPage::onEnter();
    setTouchOnReady(false);
    eng::Node* banner = getNodeIn(1);
    if (!banner) banner = this;
    else DialogLook::picture(this, 1, "img/banner_complete.png", 1.f);
    const eng::Vec2 home = banner == this ? getPosition() : eng::Vec2(0, -11);
    if (banner != this) banner->setPosition(home + eng::Vec2(0, 1200));
    auto* drop = eng::Sequence::create(
        eng::DelayTime::create(0.25f), eng::EaseExponentialOut::create(eng::MoveTo::create(0.5f, eng::Vec2(0, -11))),
        eng::DelayTime::create(0.1f),
        eng::EaseExponentialIn::create(eng::MoveTo::create(0.5f, eng::Vec2(0, -11 + 1200))),
        eng::DelayTime::create(0.25f), eng::CallFuncN::create([this](eng::Node* n) { finishCallBack(n); }));
    // Half speed doubles the steps' times: 0.25 + 0.5 + 0.1 + 0.5 + 0.25 = 1.6 s becomes 3.2 s,
    // the delay used in the branch without a banner.
    if (banner != this) banner->runAction(eng::Speed::create(drop, 0.5f));
    else
        runAction(eng::Sequence::create(eng::DelayTime::create(3.2f),
                                        eng::CallFuncN::create([this](eng::Node* n) { finishCallBack(n); })));
}

void CompletePage::finishCallBack(eng::Node*) {
    // Removal from the parent can drop the last reference, so the page holds itself until the end
    // of the function.
    retain();
    removeFromParent();
    if (CGameLayer* layer = CSceneManager::sharedSceneManager()->m_pGameLayer)
        if (auto* page = dynamic_cast<MainPage*>(layer->getPage())) page->createWinPage();
    release();
}

}  // namespace KITE_GAME_LIB
