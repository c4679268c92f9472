// Results of the bot's runs, per level, and the table `--bot` prints.
#pragma once

#include <string>
#include <vector>

namespace scenario {

struct RunResult {
    bool won = false;
    int movesLeft = 0;           // moves left when the target was met (wins only)
    float endingSeconds = -1.f;  // from the target met to the result page (wins only)
    int score = 0;
    int stars = 0;         // 0 to 3 (0 on a loss)
    bool finished = true;  // false when the run was cut off (time limit, stuck board)
};

struct LevelStats {
    int level = 0;
    std::vector<RunResult> runs;

    int runCount() const { return static_cast<int>(runs.size()); }
    double winRate() const;       // 0..1
    double avgMovesLeft() const;  // over wins; 0 without wins
    double avgScore() const;
    double avgStars() const;  // over all runs
    int unfinished() const;
};

// Header line, then one line per level:
// "level runs win% moves_left score stars unfinished", columns separated by blanks.
std::vector<std::string> formatTable(const std::vector<LevelStats>& levels);

// "1-15", "3", "1,4,7-9" into level numbers in order; false on a bad range.
bool parseLevelList(const std::string& text, std::vector<int>& out, std::string& reason);

}  // namespace scenario
