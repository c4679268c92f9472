// `tilegame --bot LEVELS --runs K`: every level K times with different seeds,
// headless and as fast as the frame loop goes, animations at full frame rate.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "BotReport.h"
#include "GameDriver.h"

namespace scenario {

struct BotRunOptions {
    std::vector<int> levels;
    int runs = 10;
    uint32_t baseSeed = 1;
    int maxMoves = 1000;               // per run; the level's own move limit ends it first
    std::ostream* progress = nullptr;  // one line per finished run
    bool skipTutorials = false;        // clear the level's tutorial instead of following it
};

// Seed of run k of a level: distinct for every (level, run) pair of a table.
uint32_t seedFor(uint32_t baseSeed, int level, int run);

// Plays every run; a run that cannot finish is counted as unfinished, it
// does not stop the table. False only when the game cannot start.
bool runBot(GameDriver& game, const BotRunOptions& options, std::vector<LevelStats>& out, std::string& reason);

// How every run starts: the run's clock and seed, the level's tutorial as a
// first start has it (or cleared), the level's page. False with the reason
// when the level cannot be started.
bool startRunLevel(GameDriver& game, int level, uint32_t seed, bool skipTutorial, std::string& reason);
// One run of one level: starts it with its tutorial as a first start has it
// (or cleared with skipTutorial), lets the bot play to the end. A run whose
// tutorial is still running at the end is not finished.
RunResult playOneRun(GameDriver& game, int level, uint32_t seed, int maxMoves, std::string* note,
                     bool skipTutorial = false);

// The progress line of a finished run, newline included:
// "bot: level 3 run 4/10: won score 5230 moves_left 2 ending 1.5 s (note)".
std::string progressLine(int level, int run, int runs, const RunResult& result, const std::string& note);

}  // namespace scenario
