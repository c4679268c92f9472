/*
 * Passes the map's requests on to the pages and the time system, and keeps one piece of state, the
 * exit flag shared by the last three functions.
 */
#include "pages/map/MapSeams.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "pages/dialogs/CommentPage.h"
#include "pages/dialogs/SettingPage.h"
#include "pages/rewards/DailyTaskPage.h"
#include "pages/rewards/StarRewardPage.h"
#include "time/TimeSystem.h"

namespace KITE_GAME_LIB {

namespace {
bool g_exitRequested = false;
}  // namespace

UIPage* createRatingPage() { return CommentPage::create(); }

UIPage* createSettingsPage() { return SettingPage::create(); }

std::string livesTimerText() { return TimeSystem::getInstance()->livesTimerText(); }

// Writes the minutes and seconds only when it returns true; otherwise the caller's values stay
// untouched.
bool wheelCooldown(int& minutes, int& seconds) {
    TimeSystem* time = TimeSystem::getInstance();
    if (!time->getIsColdTime()) return false;
    time->getCurDisplayTime1(minutes, seconds);
    return true;
}

bool starRewardClaimable() { return StarRewardPage::showTip(); }
bool dailyTaskClaimable() { return DailyTaskPage::showTip(); }

// Only logs and raises the flag, which stays up until clearExitRequest() lowers it; stopping is up
// to whoever polls exitRequested().
void exitGame() {
    eng::log("exit requested");
    g_exitRequested = true;
}
bool exitRequested() { return g_exitRequested; }
void clearExitRequest() { g_exitRequested = false; }

}  // namespace KITE_GAME_LIB
