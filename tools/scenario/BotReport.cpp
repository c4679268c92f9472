/*
 * Reduces a level's runs to averages, lays them out as a text table, and expands a level list
 * typed as text into numbers. The figures are recomputed from the stored runs on each call, so
 * runs can be added at any time. A level without runs yields zeros instead of a division by zero.
 */
#include "BotReport.h"

#include <cstdio>

#include "Script.h"

namespace scenario {

double LevelStats::winRate() const {
    if (runs.empty()) return 0.0;
    int wins = 0;
    for (const RunResult& r : runs) wins += r.won ? 1 : 0;
    // Unfinished runs count in the divisor too, so cut-off runs that were not won lower the rate.
    return double(wins) / double(runs.size());
}

double LevelStats::avgMovesLeft() const {
    int wins = 0;
    double sum = 0;
    for (const RunResult& r : runs)
        if (r.won) {
            ++wins;
            sum += r.movesLeft;
        }
    // Divides by wins, not runs: wins with 4 and 6 moves left plus one loss give 5.0.
    return wins ? sum / wins : 0.0;
}

double LevelStats::avgScore() const {
    if (runs.empty()) return 0.0;
    double sum = 0;
    for (const RunResult& r : runs) sum += r.score;
    return sum / double(runs.size());
}

double LevelStats::avgStars() const {
    if (runs.empty()) return 0.0;
    double sum = 0;
    for (const RunResult& r : runs) sum += r.stars;
    return sum / double(runs.size());
}

int LevelStats::unfinished() const {
    int n = 0;
    for (const RunResult& r : runs) n += r.finished ? 0 : 1;
    return n;
}

std::vector<std::string> formatTable(const std::vector<LevelStats>& levels) {
    std::vector<std::string> lines;
    lines.push_back("level runs win% moves_left score stars unfinished");
    for (const LevelStats& s : levels) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d %d %.1f %.2f %.1f %.2f %d", s.level, s.runCount(), s.winRate() * 100.0,
                      s.avgMovesLeft(), s.avgScore(), s.avgStars(), s.unfinished());
        lines.push_back(buf);
    }
    return lines;
}

bool parseLevelList(const std::string& text, std::vector<int>& out, std::string& reason) {
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = item.find('-');
        int a = 0, b = 0;
        // A single number becomes a range of one; the comma expression copies a to b and yields
        // true.
        bool ok = dash == std::string::npos
                      ? parseInt(item, 1, 9999, a) && ((b = a), true)
                      : parseInt(item.substr(0, dash), 1, 9999, a) && parseInt(item.substr(dash + 1), 1, 9999, b);
        // A reversed range such as "9-7" is refused; levels from earlier items stay in out.
        if (!ok || b < a) {
            reason = "bad level range \"" + item + "\" (use N, N-M or a comma list)";
            return false;
        }
        // Order and repeats are kept: "3,1-3" gives 3, 1, 2, 3.
        for (int l = a; l <= b; ++l) out.push_back(l);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace scenario
