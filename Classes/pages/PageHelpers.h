// Small helpers the pages share: handing out a new page autoreleased, closing
// a page from inside its own handler, and a text label placed in a block.
#pragma once
#include <string>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

template <class T>
T* autoreleased(T* page) {
    page->autorelease();
    return page;
}

// Removing a page from its parent may free it; a handler that closes its own
// page keeps it alive until it has returned.
void closePage(UIPage* page);

// A label in the game font, added to `block`'s node (or to the page when the
// form has no such block, so the text is never lost).
void blockLabel(UIPage* page, int block, const std::string& text, int size);

}  // namespace KITE_GAME_LIB
