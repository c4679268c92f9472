// The difficulty curve as a PNG chart: per level a bar for the win rate
// (0-100 %, left axis) and a point for the average stars (0-3, right axis).
#pragma once

#include <string>
#include <vector>

#include "BotReport.h"

namespace scenario {

// False (with a reason) when the file cannot be written.
bool writePlot(const std::vector<LevelStats>& levels, const std::string& path, std::string& reason);

}  // namespace scenario
