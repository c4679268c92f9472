/*
 * Covers the screen while a video is awaited and makes sure that the wait ends once. The newest
 * page registers itself in s_current, and both its own timer and outside callers finish through
 * removeLoadingPage(), which works on that pointer and returns when it is null.
 */
#include "ui/LoadingPage.h"

#include "engine/base/Log.h"

namespace KITE_GAME_LIB {

LoadingPage* LoadingPage::s_current = nullptr;

namespace {
constexpr const char* kTickKey = "LoadingPage.tick";
std::function<void(int)>& payer() {
    static std::function<void(int)> p;
    return p;
}
}  // namespace

void LoadingPage::setRewardPayer(std::function<void(int)> p) { payer() = std::move(p); }

LoadingPage* LoadingPage::create(int kind) {
    auto* page = new LoadingPage(kind);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

LoadingPage::LoadingPage(int kind) : UIPage(kForm, false), kind_(kind) {
    // No touch areas: while it waits it takes every touch and, being modal,
    // keeps it from the pages below.
    s_current = this;
}

LoadingPage::~LoadingPage() {
    // A newer page may already have taken the pointer, so a page clears it only if it is its own.
    if (s_current == this) s_current = nullptr;
}

void LoadingPage::onAllOpShowReady() {
    schedule([this](float dt) { tick(dt); }, kTickKey, 1.0f);
}

void LoadingPage::tick(float) {
    // Five ticks raise the count from 0 to 5; the sixth finds 5 > 4 and ends the wait.
    if (ticks_ > 4) {
        unschedule(kTickKey);
        ++ticks_;
        removeLoadingPage();
        return;
    }
    ++ticks_;
}

void LoadingPage::removeLoadingPage() {
    LoadingPage* page = s_current;
    if (!page) return;
    s_current = nullptr;  // only the first ending pays
    const int kind = page->kind_;
    // Removal may drop the last reference, so the page is held until the payer has run.
    page->retain();
    page->removeFromParent();
    if (payer()) payer()(kind);
    else eng::log("waiting page: video kind %d ended, no reward payer installed", kind);
    page->release();
}

}  // namespace KITE_GAME_LIB
