// Leaving a level for the world map. Replaceable, so that a host without the
// map (a test, a level opened straight away) decides what leaving means.
#pragma once
#include <functional>

namespace KITE_GAME_LIB {

class MainPage;

void leaveLevelToMap(MainPage* page);
void setLeaveLevelHandler(std::function<void(MainPage*)> handler);

}  // namespace KITE_GAME_LIB
