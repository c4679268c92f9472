#include "pages/dialogs/CommentPage.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kRate = 2, kLater = 3, kClose = 4, kTitle = 5, kStars = 6, kText = 7;
int s_ratings = 0;

// A block starts `offset` away from its place and slides there in 0.5 s
// after `delay`.
void slideIn(UIPage* page, int block, eng::Vec2 offset, float delay) {
    eng::Node* n = page->getNodeIn(block);
    if (!n) return;
    const eng::Vec2 home = n->getPosition();
    n->setPosition(home + offset);
    n->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                       eng::EaseExponentialOut::create(eng::MoveTo::create(0.5f, home))));
}
}  // namespace

CommentPage* CommentPage::create() { return autoreleased(new CommentPage()); }

int CommentPage::ratingsAsked() { return s_ratings; }

void CommentPage::onEnter() {
    UIPage::onEnter();
    DialogLook::panel(this);
    DialogLook::closeButton(this, kClose);
    DialogLook::caption(this, kTitle, "Enjoying the game?", 50, eng::Color3B(150, 30, 70));
    eng::Node* stars = getNodeIn(kStars);
    for (int k = 0; k < 3; ++k) {
        if (!stars) break;
        eng::Node* pic = DialogLook::picture(this, kStars, "img/star" + std::to_string(k + 1) + ".png", 1.f, 50 + k);
        if (pic) pic->setPositionX(-110.f + 110.f * k);
    }
    DialogLook::caption(this, kText, "Give us five stars in the store!", 32, eng::Color3B(120, 40, 80));
    DialogLook::button(this, kRate, DialogLook::Button::Green, "Rate now");
    DialogLook::button(this, kLater, DialogLook::Button::Blue, "Later", 34);
    // The panel with its words drops from above; the buttons come in from the sides.
    for (int block : {1, kClose, kTitle, kStars, kText}) slideIn(this, block, eng::Vec2(0, 1200), 0.f);
    slideIn(this, kRate, eng::Vec2(-800, 0), 0.5f);
    slideIn(this, kLater, eng::Vec2(800, 0), 1.0f);
}

void CommentPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == kRate) {
        ++s_ratings;
        // The platform's store rating; the bridge opens it on the device.
        eng::log("rating: the store's rating page is asked for");
        closePage(this);
    } else if (block == kLater || block == kClose) {
        closePage(this);
    }
}

}  // namespace KITE_GAME_LIB
