/*
 * Asks a yes/no question and reports the answer once through a callback with the caller's context.
 * The text and the two buttons appear when the opening is ready, and a release on either button
 * ends in answer(), which closes the page.
 */
#include "ui/ConfirmDialog.h"

namespace KITE_GAME_LIB {

ConfirmDialog* ConfirmDialog::create(const String& text, UILayer::ConfirmCallback cb, void* context) {
    auto* page = new ConfirmDialog(text, cb, context);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

ConfirmDialog::ConfirmDialog(const String& text, UILayer::ConfirmCallback cb, void* context)
    : UIPage(kForm, false), text_(text), callback_(cb), context_(context) {
    setTouchArea(2, 2, 3);
}

void ConfirmDialog::onAllOpShowReady() {
    addString(4, text_, 0xFFFFFF, 4, 30);
    setIsBlockVisible(2, true);
    setIsBlockVisible(3, true);
}

void ConfirmDialog::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2) answer(true);
    else if (block == 3) answer(false);
}

void ConfirmDialog::answer(bool ok) {
    if (answered_) return;
    // Set before the callback runs, so a further answer during it returns above.
    answered_ = true;
    if (callback_) callback_(context_, ok);
    removeFromParent();
}

}  // namespace KITE_GAME_LIB
