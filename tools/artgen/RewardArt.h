// The pictures of the reward pages: the nineteen prize-wheel tiles (each
// shows its prize: the booster's picture and count, or the gems), the panel
// and day slots of the reward dialogs and the star meter's track. Drawn after
// the interface pictures, whose booster and gem pictures the tiles reuse.
#pragma once
#include <string>

bool drawRewardArt(const std::string& outDir);
