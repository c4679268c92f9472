// The look the dialogs share: the panel behind them, captions that fit their
// block, buttons that say what they do, the star bar of a score. Everything
// is appended to the block's node, so it shows and hides with the block.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

namespace KITE_GAME_LIB {

class UIPage;

namespace DialogLook {

// Tags of what this file appends to a block's node (the form's own look is 0,
// page labels 1).
constexpr int kPanelTag = 40;
constexpr int kButtonTag = 41;
constexpr int kCaptionTag = 42;
constexpr int kStarBarTag = 43;

enum class Button { Green, Orange, Blue, Red };

// The panel picture stretched over `block` (block 1 of every dialog form).
void panel(UIPage* page, int block = 1);
// The panel picture w x h, centred at `at` in `block`'s node.
void panel(UIPage* page, int block, float w, float h, eng::Vec2 at);
// A text label in the game font, shrunk so that it fits maxWidth x maxHeight.
eng::Node* fittedLabel(const std::string& text, float size, float maxWidth, float maxHeight,
                       eng::Color3B colour = eng::Color3B(255, 255, 255));
// A caption centred in `block`, fitted to the block with a small margin;
// replaces an earlier caption of the same tag.
eng::Node* caption(UIPage* page, int block, const std::string& text, float size,
                   eng::Color3B colour = eng::Color3B(255, 255, 255), int tag = kCaptionTag);
// A label at `at` in `block`'s node, fitted to maxWidth x maxHeight.
eng::Node* labelAt(UIPage* page, int block, const std::string& text, float size, eng::Vec2 at, float maxWidth,
                   float maxHeight, eng::Color3B colour = eng::Color3B(255, 255, 255), int tag = kCaptionTag);
// A button picture filling `block` with its words on it.
void button(UIPage* page, int block, Button style, const std::string& text, float size = 40);
// The small round close button (a cross) filling `block`.
void closeButton(UIPage* page, int block);
// A picture scaled to fit `block` (keeping its aspect), or null when missing.
eng::Node* picture(UIPage* page, int block, const std::string& file, float fill = 0.9f, int tag = kButtonTag);
// The score bar of a level: filled by score / third threshold, a star on
// each threshold the score has reached and none on the others; the score
// itself written over the bar unless the page shows it elsewhere.
void starBar(UIPage* page, int block, int score, const int thresholds[3], bool withScore = true);
// Stars shown on a star bar (for tests): the count of star markers in it.
int starBarStars(UIPage* page, int block);
// The text of a block's caption, empty when it has none.
std::string captionText(UIPage* page, int block, int tag = kCaptionTag);

}  // namespace DialogLook
}  // namespace KITE_GAME_LIB
