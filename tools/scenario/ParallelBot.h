// The bot table on several processes: the game is one set of process-wide
// singletons, so parallel runs need processes of their own. The workers are
// forks of one launched game that has opened the table's first level (not
// played it), so none of them loads the pack or the in-level page's pictures
// again; they are forked as a tree, so that the last starts after a few
// forks instead of one per worker made one after another; each
// gets a copy of the writable directory and takes the next run from a queue
// in memory shared with the others, and leaves its results there.
#pragma once

#include <string>
#include <vector>

#include "BotReport.h"
#include "BotRunner.h"
#include "GameDriver.h"

namespace scenario {

// Where a parallel table's wall time went, for the line the bot prints
// after it (seconds from the moment the workers were forked).
struct ParallelStats {
    int workers = 0;
    double warmSeconds = 0;     // the launch and the first level's opening, before the fork
    double readyAt = 0;         // a worker's start: from the fork to taking its first run (average)
    double readyAtMax = 0;      // ... the latest
    double idleAtEnd = 0;       // a worker's idle time at the end: its last run done to the last worker done (average)
    double idleAtEndMax = 0;    // ... the longest
    double busyShare = 0;       // time in runs over workers x wall time after the fork (0..1)
    double processorShare = 0;  // the workers' processor time over their time in runs (1 = a whole processor each)
    long minorFaultsPerWorker = 0;  // pages copied on write, mostly
};

// Plays options.levels x options.runs: the game (launched here if it is not
// yet) opens the first level, then `jobs` forks of it share every run. Results
// come back in level and run order, the same as a single-process table with
// the same seeds. False when a worker could not be started or did not report.
bool runBotParallel(GameDriver& game, const BotRunOptions& options, int jobs, std::vector<LevelStats>& out,
                    std::string& reason, ParallelStats* stats = nullptr);

}  // namespace scenario
