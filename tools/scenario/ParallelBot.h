// The bot table on several processes: the game is one set of process-wide
// singletons, so parallel runs need processes of their own. Each worker is
// a fork with its own game, its own fresh writable directory and a share
// of the runs; the parent collects their results.
#pragma once

#include <string>
#include <vector>

#include "BotReport.h"
#include "BotRunner.h"

namespace scenario {

// Runs options.levels x options.runs on `jobs` worker processes playing the
// content pack at `assets`. Results come back in level and run order, the
// same as a single-process table with the same seeds. False when a worker
// could not be started or did not report.
bool runBotParallel(const BotRunOptions& options, int jobs, const std::string& assets, std::vector<LevelStats>& out,
                    std::string& reason);

}  // namespace scenario
