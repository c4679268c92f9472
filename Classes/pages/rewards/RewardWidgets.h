// What the reward pages share: labels in the game font with a colour, the
// reward badge (a kind's picture with its amount), the page-tag hand-over of
// pages that replace one another, and the rewarded-video request that still
// ends when no platform answers.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace eng {
class Node;
class Label;
}  // namespace eng

namespace KITE_GAME_LIB {

class UIPage;

constexpr const char* kRewardFont = "font/walibi-holland.ttf";

// A label in the game font; white unless told.
eng::Label* rewardLabel(const std::string& text, float size, eng::Color3B colour = {255, 255, 255});
// A sprite of `file` (an empty node, logged, when the picture is missing).
eng::Node* rewardSprite(const std::string& file);

// Text colours of the reward dialogs: on the light panel, and on its title band.
constexpr eng::Color3B kPanelText{120, 50, 10};
constexpr eng::Color3B kTitleText{255, 230, 120};
// The light panel with its title band in block 1 of a reward dialog, and the
// title on the band.
void addRewardPanel(UIPage* page, const std::string& title);
// A button that shows it cannot be pressed now: greyed, or its own colour again.
void greyBlock(UIPage* page, int block, bool grey);

// A page leaving writes the tag it returns to only while it is still the
// current page: a page that replaced it has already taken the tag over.
void releaseTagIfCurrent(int ownTag, int returnTag);

// Asks the platform for a rewarded video of `kind`. Without a platform that
// shows one, the waiting page still covers the screen and ends on its
// time-out, paying the kind's reward then.
void requestRewardVideo(int kind);
// Pays the reward of a finished video of `kind` to whoever asked for it.
void payRewardVideo(int kind);

// Brings the world map's tip markers and wheel button up to date, when a map is open.
void refreshMapTips();

}  // namespace KITE_GAME_LIB
