#include "pages/map/MapSeams.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "player/CUserDataCenter.h"

namespace KITE_GAME_LIB {

namespace {
bool g_exitRequested = false;
constexpr int kSecondsPerLife = 600;
constexpr int kFullLives = 5;
constexpr int kWheelCooldown = 60;
}  // namespace

UIPage* createRatingPage() {
    eng::log("map: the rating page is not part of this build yet");
    return nullptr;
}

UIPage* createSettingsPage() {
    eng::log("map: the settings page is not part of this build yet");
    return nullptr;
}

// Read from the stored clock state the time system keeps; the time system's
// own countdown takes over here once it offers one.
std::string livesTimerText() {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    if (ud->getIntData(UD_LIFE) >= kFullLives) return "Full";
    int counted = ud->getIntData(UD_LIFE_SECONDS);
    if (counted < 0 || counted >= kSecondsPerLife) counted = 0;
    const int left = kSecondsPerLife - counted;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
    return text;
}

bool wheelCooldown(int& minutes, int& seconds) {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    if (ud->getIntData(UD_COLD_ACTIVE) == 0) return false;
    int counted = ud->getIntData(UD_COLD_SECONDS);
    if (counted < 0 || counted >= kWheelCooldown) return false;
    const int left = kWheelCooldown - counted;
    minutes = left / 60;
    seconds = left % 60;
    return true;
}

bool starRewardClaimable() { return false; }
bool dailyTaskClaimable() { return false; }

void exitGame() {
    eng::log("exit requested");
    g_exitRequested = true;
}
bool exitRequested() { return g_exitRequested; }
void clearExitRequest() { g_exitRequested = false; }

}  // namespace KITE_GAME_LIB
