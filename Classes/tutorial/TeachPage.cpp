/*
 * Shows one tutorial step: the constructor reads the text and the button state for its index, the
 * first entry adds the pictures and the label, and a release on an open block 4 is handed to the
 * overlay that holds the page. The button state alone decides which blocks are open, and it is
 * applied both on entry and again when the opening is ready.
 */
#include "tutorial/TeachPage.h"

#include "engine/text/Label.h"
#include "models/teachlayer/TeachLinker.h"
#include "tutorial/CTeachLayer.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kPanelBlock = 1;
constexpr float kFontSize = 25.f;
// The text starts 180 points left of the block's centre and wraps before
// the block's right edge.
constexpr float kTextLeft = -180.f;
constexpr float kTextWidth = 450.f;
}  // namespace

TeachPage::TeachPage(int index) : UIPage(kForm, true), m_nIndex(index) {
    TeachLinker* linker = TeachLinker::getInstance();
    m_text = linker->getInfo(index);
    m_nButtons = linker->buttonstate(index);
    setLocalTouch(true);
    // States 0, 1 and 2 each open at least one button. With any other value both blocks stay
    // closed, so the page does not ask for touches.
    setTouchOnReady(m_nButtons >= 0 && m_nButtons <= 2);
}

TeachPage* TeachPage::create(int index) {
    auto* page = new TeachPage(index);
    page->autorelease();
    return page;
}

float TeachPage::slotOffset(int position) {
    switch (position) {
        case 1: return 300.f;
        case 2: return 200.f;
        case 3: return 100.f;
        case 4: return -100.f;
        case 5: return -200.f;
        case 6: return -300.f;
        default: return 0.f;
    }
}

bool TeachPage::isButtonOpen(int block) const {
    if (block == kNextBlock) return m_nButtons == 0 || m_nButtons == 2;
    if (block == kSkipBlock) return m_nButtons == 1 || m_nButtons == 2;
    return false;
}

void TeachPage::openButtons() {
    for (int block : {kSkipBlock, kNextBlock}) setIsFunctionOpen(block, isButtonOpen(block));
}

void TeachPage::onEnter() {
    UIPage::onEnter();
    // Entering can happen more than once, so the flag keeps the pictures and the label from being
    // added twice. The button state is applied on each entry.
    if (!m_bTextAdded) {
        m_bTextAdded = true;
        if (eng::Sprite* panel = eng::Sprite::create("bigPic/teach/box.png")) addBaseNode(kPanelBlock, panel);
        if (eng::Sprite* next = eng::Sprite::create("bigPic/teach/next.png")) addBaseNode(kNextBlock, next);
        eng::Label* label = eng::Label::createWithTTF(m_text, "font/walibi-holland.ttf", kFontSize,
                                                      eng::Size(kTextWidth, 0), eng::TextHAlignment::Left);
        if (label) {
            label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
            label->setPosition(kTextLeft, 0.f);
            appendNode(kTextBlock, label, 4);
        }
    }
    openButtons();
}

void TeachPage::onOpShowReady() {
    UIPage::onOpShowReady();
    openButtons();
}

void TeachPage::onReleaseEventHappen(eng::Vec2, int block) {
    // A release on block 3 ends here even when that block is open; only block 4 moves the tutorial
    // on.
    if (block != kNextBlock || !isButtonOpen(block)) return;
    // The parent is looked up at the moment of release; under a parent of another type the cast
    // gives null and nothing happens.
    if (auto* layer = dynamic_cast<CTeachLayer*>(getParent())) layer->next();
}

}  // namespace KITE_GAME_LIB
