// What the world map and the title page ask of pages and systems that land
// elsewhere: each is one named function here, so that plugging the real
// thing in is a one-line change in MapSeams.cpp.
#pragma once

#include <string>

namespace KITE_GAME_LIB {

class UIPage;

// The rating dialog (CommentPage, form 6); null while it does not exist.
UIPage* createRatingPage();
// The settings dialog (form 8); null while it does not exist.
UIPage* createSettingsPage();

// The map's lives timer: "Full" while no life is being regenerated, else
// the time to the next life as "mm:ss".
std::string livesTimerText();
// The prize wheel's cool-down: true while it runs, with the time left.
bool wheelCooldown(int& minutes, int& seconds);
// Whether a star reward or a daily task waits to be claimed (tips).
bool starRewardClaimable();
bool dailyTaskClaimable();

// The platform's exit (on Android the activity closes; the desktop host
// ends its loop). Recorded, so that hosts and tests can see it.
void exitGame();
bool exitRequested();
void clearExitRequest();

}  // namespace KITE_GAME_LIB
