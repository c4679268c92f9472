/*
 * Holds a reference while a page is taken off its parent; the last release may free it, so callers
 * copy what they need first.
 */
#include "pages/PageHelpers.h"

#include "play/PlayFx.h"

namespace KITE_GAME_LIB {

void closePage(UIPage* page) {
    page->retain();
    page->removeFromParent();
    page->release();
}

void blockLabel(UIPage* page, int block, const std::string& text, int size) {
    eng::Node* l = PlayFx::label(text, "font/walibi-holland.ttf", float(size));
    if (eng::Node* holder = page->getNodeIn(block)) holder->addChild(l, 5, 1);
    else page->addChild(l, 50, 1);
}

}  // namespace KITE_GAME_LIB
