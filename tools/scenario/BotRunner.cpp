#include "BotRunner.h"

#include <ostream>
#include <sstream>

#include "Play.h"

namespace scenario {

namespace {
constexpr int kTeachPendingBase = 2000;  // UD_TEACH_PENDING_BASE
// Every run starts at the same moment (2026-01-01 12:00 UTC): the game
// reseeds some of its draws from the clock, so a run depends only on its
// level and seed, not on the runs played before it in the same process.
constexpr double kRunStartTime = 1767268800.0;
}  // namespace

uint32_t seedFor(uint32_t baseSeed, int level, int run) {
    return baseSeed + static_cast<uint32_t>(level) * 100003u + static_cast<uint32_t>(run) * 7919u;
}

bool startRunLevel(GameDriver& game, int level, uint32_t seed, bool skipTutorial, std::string& reason) {
    game.setClock(kRunStartTime);
    game.seed(seed);
    // Every run meets the level's tutorial as a first start does (the bot
    // follows it), or none at all when asked.
    if (skipTutorial) game.setUserData(kTeachPendingBase + level, 0);
    else game.restoreTutorial(level);
    return game.startLevel(level, reason);
}

RunResult playOneRun(GameDriver& game, int level, uint32_t seed, int maxMoves, std::string* note, bool skipTutorial) {
    RunResult result;
    result.finished = false;
    std::string reason;
    if (!startRunLevel(game, level, seed, skipTutorial, reason)) {
        if (note) *note = reason;
        return result;
    }
    BotOutcome outcome;
    if (!botPlay(game, maxMoves, outcome, reason, nullptr)) {
        if (note) *note = reason;
    } else if (!outcome.ended && note) {
        *note = outcome.stopReason.empty() ? "move limit reached" : outcome.stopReason;
    }
    if (outcome.teachRelaxedStep && note && note->empty())
        *note = "tutorial step " + std::to_string(outcome.teachRelaxedStep) + " relaxed";
    // A run whose tutorial never ended counts as not played to its end.
    const TeachState teach = game.teach();
    const bool teachOpen = teach.level == level && !teach.onDialog;
    if (teachOpen && note && note->empty()) *note = "tutorial still at step " + std::to_string(teach.step);
    result.finished = outcome.ended && !teachOpen;
    result.won = outcome.won;
    result.score = game.counters()[0];
    result.movesLeft = outcome.won ? (outcome.movesLeftAtWin < 0 ? 0 : outcome.movesLeftAtWin) : 0;
    if (outcome.won && outcome.endingFrames >= 0) result.endingSeconds = outcome.endingFrames / float(kFramesPerSecond);
    result.stars = outcome.won ? game.starsForScore(result.score) : 0;
    return result;
}

std::string progressLine(int level, int run, int runs, const RunResult& r, const std::string& note) {
    std::ostringstream line;
    line << "bot: level " << level << " run " << (run + 1) << "/" << runs << ": "
         << (r.won        ? "won"
             : r.finished ? "lost"
                          : "unfinished")
         << " score " << r.score;
    if (r.won) line << " moves_left " << r.movesLeft << " ending " << r.endingSeconds << " s";
    if (!note.empty()) line << " (" << note << ")";
    line << '\n';
    return line.str();
}

bool runBot(GameDriver& game, const BotRunOptions& options, std::vector<LevelStats>& out, std::string& reason) {
    out.clear();
    if (!game.launch(reason)) return false;
    for (int level : options.levels) {
        LevelStats stats;
        stats.level = level;
        for (int k = 0; k < options.runs; ++k) {
            std::string note;
            const RunResult r = playOneRun(game, level, seedFor(options.baseSeed, level, k), options.maxMoves, &note,
                                           options.skipTutorials);
            stats.runs.push_back(r);
            if (options.progress) *options.progress << progressLine(level, k, options.runs, r, note) << std::flush;
        }
        out.push_back(stats);
    }
    return true;
}

}  // namespace scenario
