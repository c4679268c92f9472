#include "pages/dialogs/showConfirmPage.h"

#include <algorithm>

#include "engine/text/Label.h"
#include "pages/dialogs/DialogLook.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kYes = 2, kNo = 3, kText = 4;
}

showConfirmPage* showConfirmPage::create(const String& text, UILayer::ConfirmCallback cb, void* context) {
    auto* page = new showConfirmPage(text, cb, context);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

void showConfirmPage::install() {
    UILayer::setConfirmPageFactory([](const String& text, UILayer::ConfirmCallback cb, void* context) -> UIPage* {
        return showConfirmPage::create(text, cb, context);
    });
}

void showConfirmPage::onAllOpShowReady() {
    // A short question needs less than the form's panel: a card around the
    // text and the two buttons (block 1 is centred on the screen).
    DialogLook::panel(this, 1, 560, 520, eng::Vec2(0, -30));
    // The question wraps inside its block and shrinks when still too tall.
    if (eng::Node* holder = getNodeIn(kText)) {
        eng::Label* l = eng::Label::createWithTTF(text_.toUtf8(), "font/walibi-holland.ttf", 40, eng::Size(460, 0),
                                                  eng::TextHAlignment::Center);
        if (l) {
            l->setTextColor(eng::Color4B(120, 40, 80, 255));
            const eng::Size s = l->getContentSize();
            if (s.height > 190 && s.height > 0) l->setScale(std::max(0.4f, 190.f / s.height));
            holder->addChild(l, 3, DialogLook::kCaptionTag);
        }
    }
    DialogLook::button(this, kYes, DialogLook::Button::Green, "Yes");
    DialogLook::button(this, kNo, DialogLook::Button::Red, "No");
    setIsBlockVisible(kYes, true);
    setIsBlockVisible(kNo, true);
}

}  // namespace KITE_GAME_LIB
