/*
 * Wraps one sprite in a touch layer, fits it into a box, lets it pulse and turns a touch that
 * begins and ends on it into a callback. create only remembers the page; adding the button to it
 * is left to the caller.
 */
#include "promo/PromotionButton.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/sprite/Sprite.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

PromotionButton* PromotionButton::create(UIPage* page, const std::string& picture, eng::Vec2 at, float box, float low,
                                         float high, std::function<void()> onTap) {
    // Loaded before the button is made, so a missing picture leaves nothing to undo.
    eng::Sprite* sprite = eng::Sprite::create(picture);
    if (!sprite) return nullptr;
    auto* button = new PromotionButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    button->page_ = page;
    button->onTap_ = std::move(onTap);
    button->picture_ = sprite;
    button->setTag(kTag);
    // The fit goes on a holder: the pulse scales the picture itself.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(at.x, at.y);
    const eng::Size size = sprite->getContentSize();
    const float side = std::max(size.width, size.height);
    // A 400 x 200 picture in a box of 100 gets scale 0.25 and shows as 100 x 50. Smaller pictures
    // are not enlarged, and a box of 0 or less turns the fit off.
    if (side > box && box > 0) holder->setScale(box / side);
    sprite->setPosition(0, 0);
    sprite->runAction(
        eng::Speed::create(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(low, low),
                                                                            eng::ScaleTo::create(high, high), nullptr)),
                           2.f));
    holder->addChild(sprite);
    button->addChild(holder);
    // Before the pages (priority 0), swallowing what it takes.
    button->setTouchPriority(-1);
    button->setSwallowsTouches(true);
    button->setTouchEnabled(true);
    return button;
}

bool PromotionButton::hit(eng::Touch* touch) const {
    if (!picture_ || !isVisible()) return false;
    // The bounding box is in the holder's space and follows the pulse, so the touch is converted
    // to that space first.
    const eng::Vec2 p = picture_->getParent()->convertToNodeSpace(touch->getLocation());
    return picture_->getBoundingBox().containsPoint(p);
}

bool PromotionButton::onTouchBegan(eng::Touch* touch) {
    // Only while its page is the one taking touches (no dialog above it).
    if (!page_ || !page_->isTouchEnabled()) return false;
    return hit(touch);
}

void PromotionButton::onTouchEnded(eng::Touch* touch) {
    // Tested again on release: a finger that slid off the picture does not count as a tap.
    if (hit(touch) && onTap_) onTap_();
}

}  // namespace KITE_GAME_LIB
