/*
 * Draws the parts of a dialog as children of a block's node, sized from the block sizes UIData
 * holds for the page's form. The drawing helpers build a part and hand it to replaceChild under a
 * tag, so a repeated call swaps the part instead of stacking a second one, and two parts of one
 * block need different tags. When the block has no node they draw nothing, and those that return a
 * node return null.
 */
#include "pages/dialogs/DialogLook.h"

#include <algorithm>
#include <string>

#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "models/UIData.h"
#include "play/PlayFx.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {
namespace DialogLook {

namespace {
constexpr const char* kFont = "font/walibi-holland.ttf";
// Marks the stars inside a bar, so that starBarStars can tell them from the frame, fill and
// notches.
constexpr int kStarTag = 44;

eng::Size blockSize(UIPage* page, int block) { return UIData::getInstance()->getBlockSize(page->getUIId(), block); }

// A picture stretched to w x h (its corners are drawn for the common sizes).
eng::Sprite* stretched(const std::string& file, float w, float h) {
    eng::Sprite* s = PlayFx::sprite(file);
    const eng::Size c = s->getContentSize();
    // Width and height scale separately, so the aspect is not kept: a 100 x 50 picture stretched
    // to 200 x 200 gets scales 2 and 4. A picture with no size is left alone, which avoids
    // dividing by zero.
    if (c.width > 0 && c.height > 0) s->setScale(w / c.width, h / c.height);
    return s;
}

void replaceChild(eng::Node* holder, int tag, eng::Node* node, int z) {
    if (eng::Node* old = holder->getChildByTag(tag)) old->removeFromParent();
    holder->addChild(node, z, tag);
}
}  // namespace

void panel(UIPage* page, int block) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    const eng::Size s = blockSize(page, block);
    // The depth of -2 keeps the panel below the buttons at 1, the star bar at 2 and the captions
    // at 3.
    replaceChild(holder, kPanelTag, stretched("img/dialog_panel.png", s.width, s.height), -2);
}

void panel(UIPage* page, int block, float w, float h, eng::Vec2 at) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    eng::Sprite* p = stretched("img/dialog_panel.png", w, h);
    p->setPosition(at);
    replaceChild(holder, kPanelTag, p, -2);
}

eng::Node* fittedLabel(const std::string& text, float size, float maxWidth, float maxHeight, eng::Color3B colour) {
    eng::Node* l = PlayFx::label(text, kFont, size);
    // A Label has a text colour of its own; a node of another kind is tinted instead.
    if (auto* label = dynamic_cast<eng::Label*>(l))
        label->setTextColor(eng::Color4B(colour.r, colour.g, colour.b, 255));
    else l->setColor(colour);
    const eng::Size c = l->getContentSize();
    float scale = 1.f;
    // Text is only shrunk, never enlarged. The height is tested after the width has been fitted: a
    // 400 x 50 label in 200 x 20 first gets 0.5, but 50 x 0.5 = 25 is still too high, so the scale
    // becomes 20 / 50 = 0.4.
    if (c.width > maxWidth && c.width > 0) scale = maxWidth / c.width;
    if (c.height * scale > maxHeight && c.height > 0) scale = maxHeight / c.height;
    l->setScale(scale);
    return l;
}

eng::Node* caption(UIPage* page, int block, const std::string& text, float size, eng::Color3B colour, int tag) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return nullptr;
    const eng::Size s = blockSize(page, block);
    // This leaves 8 at each side and 3 above and below. The floor of 1 keeps a very small block
    // from giving a zero or negative scale.
    eng::Node* l = fittedLabel(text, size, std::max(1.f, s.width - 16), std::max(1.f, s.height - 6), colour);
    replaceChild(holder, tag, l, 3);
    return l;
}

eng::Node* labelAt(UIPage* page, int block, const std::string& text, float size, eng::Vec2 at, float maxWidth,
                   float maxHeight, eng::Color3B colour, int tag) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return nullptr;
    eng::Node* l = fittedLabel(text, size, maxWidth, maxHeight, colour);
    l->setPosition(at);
    replaceChild(holder, tag, l, 3);
    return l;
}

void button(UIPage* page, int block, Button style, const std::string& text, float size) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    // The order must follow the Button enum, whose value is the index here.
    static const char* files[] = {"img/button_green.png", "img/button_orange.png", "img/button_blue.png",
                                  "img/button_red.png"};
    const eng::Size s = blockSize(page, block);
    replaceChild(holder, kButtonTag, stretched(files[static_cast<int>(style)], s.width, s.height), 1);
    // The words use the default caption tag, so they replace a caption already in this block.
    caption(page, block, text, size);
}

void closeButton(UIPage* page, int block) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    const eng::Size s = blockSize(page, block);
    replaceChild(holder, kButtonTag, stretched("img/button_close.png", s.width, s.height), 1);
}

eng::Node* picture(UIPage* page, int block, const std::string& file, float fill, int tag) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return nullptr;
    eng::Sprite* s = PlayFx::sprite(file);
    const eng::Size c = s->getContentSize();
    const eng::Size b = blockSize(page, block);
    // The smaller ratio lets the whole picture fit: 200 x 100 in a 100 x 100 block gives min(0.5,
    // 1) = 0.5, then times `fill`. The default tag is the button's, so a picture and a button in
    // one block replace each other unless another tag is passed.
    if (c.width > 0 && c.height > 0) s->setScale(fill * std::min(b.width / c.width, b.height / c.height));
    replaceChild(holder, tag, s, 1);
    return s;
}

void starBar(UIPage* page, int block, int score, const int thresholds[3], bool withScore) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    const eng::Size s = blockSize(page, block);
    // The pieces hang on one node, so a later call replaces the whole bar at once.
    eng::Node* bar = eng::Node::create();
    bar->addChild(stretched("img/GameLevelStarFillArea.png", s.width, s.height), 0);
    const float inner = s.width - 40;
    eng::Node* fill = PlayFx::bar("img/jindutiao.png", false);
    fill->setScale(inner / 300.f, 1.f);  // "img/jindutiao.png" is 300 wide
    fill->setPositionY(-s.height / 2 + 20);
    // At least 1, so that the divisions below hold even when the thresholds are zero.
    const int top = std::max(1, thresholds[2]);
    // The fill stays within 0 to 100: with a third threshold of 400, a score of 250 gives 62.5 and
    // a score of 500 gives 100.
    PlayFx::setPercent(fill, std::min(100.f, 100.f * std::max(0, score) / top));
    bar->addChild(fill, 1);
    for (int k = 0; k < 3; ++k) {
        // Positions count from the middle of the bar: with `inner` 300, a threshold of 200 out of
        // 400 lies at -150 + 150 = 0.
        const float at = -inner / 2 + inner * std::min(1.f, float(std::max(0, thresholds[k])) / top);
        // A notch marks every threshold; a star only the ones the score has reached.
        eng::Node* notch = fittedLabel("|", 30, 10, 26, eng::Color3B(255, 230, 150));
        notch->setPosition(at, -s.height / 2 + 20);
        bar->addChild(notch, 2);
        // A threshold of zero or less earns no star, even though any score would reach it.
        if (score < thresholds[k] || thresholds[k] <= 0) continue;
        eng::Sprite* star = PlayFx::sprite("img/star_for_bar_01.png");
        // The third threshold lies at the very end of the bar, so its star is held 14 inside it.
        star->setPosition(std::min(at, inner / 2 - 14), -s.height / 2 + 20);
        bar->addChild(star, 3, kStarTag);
    }
    if (withScore) {
        eng::Node* words = fittedLabel("Score " + std::to_string(std::max(0, score)), 30, inner, s.height / 2 - 4);
        words->setPositionY(s.height / 4 - 2);
        bar->addChild(words, 2);
    } else {
        // The pieces were placed low to leave room for the score; without it they move to the
        // middle height, where the frame already is.
        fill->setPositionY(0);
        for (eng::Node* c : bar->getChildren())
            if (c != fill && c->getPositionY() != 0.f) c->setPositionY(0);
    }
    replaceChild(holder, kStarBarTag, bar, 2);
}

int starBarStars(UIPage* page, int block) {
    eng::Node* holder = page->getNodeIn(block);
    eng::Node* bar = holder ? holder->getChildByTag(kStarBarTag) : nullptr;
    if (!bar) return 0;
    int n = 0;
    for (eng::Node* c : bar->getChildren())
        if (c->getTag() == kStarTag) ++n;
    return n;
}

std::string captionText(UIPage* page, int block, int tag) {
    eng::Node* holder = page->getNodeIn(block);
    eng::Node* l = holder ? holder->getChildByTag(tag) : nullptr;
    return l ? PlayFx::text(l) : std::string();
}

}  // namespace DialogLook
}  // namespace KITE_GAME_LIB
