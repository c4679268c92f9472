// The world-map side of LiveGame: the `map` line and finding a level's
// button on the screen.
#include <cstdio>

#include "LiveGame.h"
#include "engine/scroll/ScrollView.h"
#include "pages/map/GameMainPage.h"
#include "player/CUserDataCenter.h"
#include "ui/UILayer.h"

namespace scenario {

namespace {

KITE_GAME_LIB::GameMainPage* shownMap(std::string& reason) {
    KITE_GAME_LIB::GameMainPage* map = KITE_GAME_LIB::GameMainPage::current();
    // All three conditions are checked here so that callers can use the scroll view without
    // testing it again. On null, `reason` is already filled in.
    if (!map || !map->isRunning() || !map->getScrollView()) {
        reason = "the world map is not shown";
        return nullptr;
    }
    return map;
}

}  // namespace

bool LiveGame::mapLine(std::string& out, std::string& reason) {
    KITE_GAME_LIB::GameMainPage* map = shownMap(reason);
    if (!map) return false;
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    std::string visible;
    for (int i = 1; i <= KITE_GAME_LIB::GameMainPage::kTileMaps; ++i)
        if (map->isTileVisible(i)) visible += (visible.empty() ? "" : ",") + std::to_string(i);
    char line[160];
    // snprintf cuts the line at 159 characters instead of overrunning the buffer. With no visible
    // tile a "-" is printed, so every field keeps a value.
    std::snprintf(line, sizeof line, "icon=%d max=%d offset=%d visible=%s gift=%d", map->getIconLevel(),
                  ud->getIntData(UD_MAX_LEVEL), static_cast<int>(map->getScrollView()->getContentOffset().y),
                  visible.empty() ? "-" : visible.c_str(), ud->getIntData(UD_MAP_GIFT));
    out = line;
    return true;
}

bool LiveGame::levelOnScreen(int level, eng::Vec2& out, std::string& reason) {
    KITE_GAME_LIB::GameMainPage* map = shownMap(reason);
    if (!map) return false;
    // Levels count from 1, and the upper bound comes from the map itself. An invalid level is
    // refused before the map is scrolled.
    if (level < 1 || level > map->getLevelCount()) {
        reason =
            "the map has no level " + std::to_string(level) + " (it has " + std::to_string(map->getLevelCount()) + ")";
        return false;
    }
    // Scrolling comes first because it changes where the button is on the screen; a point taken
    // earlier would be out of date.
    map->scrollLevelIntoView(level);
    return map->levelScreenPoint(level, out);
}

}  // namespace scenario
