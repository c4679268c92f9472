#include "Play.h"

namespace scenario {

namespace {

constexpr int kPhaseIdle = 0;
constexpr int kPhaseSwapped = 1;
constexpr int kSettleFrames = 60 * kFramesPerSecond;
// A level's ending (bonus shots, then every special set off one by one)
// can run well past a minute while the turn machine keeps moving; settling
// gives up only after a minute without a phase change, or ten in all.
constexpr int kSettleTotalFrames = 10 * 60 * kFramesPerSecond;
constexpr int kSwapFrames = 120;
constexpr int kUltimateBlock = 22;  // the in-level page's ultimate button
constexpr int kTeachTries = 5;

// The gate is only written by the level's per-frame step, so right after the
// touch that sets off a booster it still reads open; the booster's own busy
// flag is set at once.
bool idle(const PlayState& s) { return s.gate && !s.effectBusy && s.phase == kPhaseIdle && s.pending == kPhaseIdle; }

}  // namespace

bool waitReady(GameDriver& game, std::string& reason) {
    for (int f = 0; f <= kSettleFrames; ++f) {
        const PlayState s = game.state();
        if (s.level && s.playing && s.gate) return true;
        if (f == kSettleFrames) break;
        game.stepFrame();
    }
    reason = game.state().level ? "the level did not become ready within 60 s" : "no level is being played";
    return false;
}

bool swapCells(GameDriver& game, int r1, int c1, int r2, int c2, std::string& reason) {
    if (!game.state().level) {
        reason = "no level is being played";
        return false;
    }
    game.touchDown(game.cellCentre(r1, c1));
    game.touchMove(game.cellCentre(r2, c2));
    game.touchUp(game.cellCentre(r2, c2));
    for (int f = 0; f < kSwapFrames; ++f) {
        game.stepFrame();
        if (game.state().phase == kPhaseSwapped) return true;
    }
    reason = "the swap was refused (nothing happened within 120 frames)";
    return false;
}

namespace {

// Settles and notes the moves left on the first frame the target is met.
// With an outcome: the moves left when the level's end is decided, and the
// frames from then to its result page (the bonus ending a player watches).
bool settleWatching(GameDriver& game, std::string& reason, BotOutcome* watch) {
    int lastPhase = -1, lastPending = -1, quiet = 0;
    for (int f = 0; f <= kSettleTotalFrames; ++f) {
        const PlayState s = game.state();
        if (watch && watch->movesLeftAtWin < 0 && s.endState != 0) {
            watch->movesLeftAtWin = game.counters()[1];
            watch->endingFrames = 0;
        }
        if (s.resultShown || (s.level && idle(s))) return true;
        if (watch && watch->endingFrames >= 0) ++watch->endingFrames;
        if (s.phase != lastPhase || s.pending != lastPending) {
            lastPhase = s.phase;
            lastPending = s.pending;
            quiet = 0;
        } else if (++quiet > kSettleFrames) {
            reason = "the board did not settle: 60 s without a turn phase change";
            return false;
        }
        game.stepFrame();
    }
    reason = "the board did not settle within 10 min";
    return false;
}

// Frames until the tutorial has left (level, step), at most `frames`.
bool waitTeachMoves(GameDriver& game, int level, int step, int frames) {
    for (int f = 0; f < frames; ++f) {
        const TeachState t = game.teach();
        if (t.level != level || t.step != step) return true;
        game.stepFrame();
    }
    const TeachState t = game.teach();
    return t.level != level || t.step != step;
}

enum class Teach { NotMine, Done, Failed };

// A pending tutorial's step is followed as a player would: a capturing step
// gets a tap, a button step a press on its button, a cell step a tap on its
// cell, a swap step its swap. A step whose swap no longer matches lets every
// legal move through: the bot then plays its own move.
Teach followTutorial(GameDriver& game, BotOutcome& outcome, std::string& reason, std::vector<std::string>* log) {
    const TeachState t = game.teach();
    if (t.level == 0 || t.onDialog) return Teach::NotMine;
    const std::string name = "teach " + std::to_string(t.level) + "/" + std::to_string(t.step);
    // The step's action is done: it is fading out, or its turn has still to end.
    if (t.handCleaned) {
        if (waitTeachMoves(game, t.level, t.step, kFramesPerSecond)) return Teach::Done;
        return Teach::NotMine;
    }
    auto tapAndWait = [&](eng::Vec2 p, const std::string& what) {
        if (log) log->push_back(name + " " + what);
        game.touchDown(p);
        game.touchUp(p);
        if (!settleWatching(game, reason, &outcome)) return Teach::Failed;
        waitTeachMoves(game, t.level, t.step, kFramesPerSecond);
        return Teach::Done;
    };
    if (t.capture) return tapAndWait(eng::Vec2(360.f, 640.f), "tap");
    if (t.gate == 3) {
        const eng::Vec2 centre((t.x0 + t.x1) / 2, (t.y0 + t.y1) / 2);
        return tapAndWait(centre, "press " + std::to_string(static_cast<int>(centre.x)) + " " +
                                      std::to_string(static_cast<int>(centre.y)));
    }
    if (t.gate == 2 && t.relaxed && outcome.teachRelaxedStep == 0) {
        outcome.teachRelaxedStep = t.step;
        if (log) log->push_back(name + " relaxed");
    }
    if (t.gate != 2 || t.relaxed) return Teach::NotMine;
    if (t.cells.size() == 1) {
        const auto [r, c] = t.cells[0];
        return tapAndWait(game.cellCentre(r, c), "tap " + std::to_string(r) + " " + std::to_string(c));
    }
    if (t.cells.size() != 2) return Teach::NotMine;
    const auto [r1, c1] = t.cells[0];
    const auto [r2, c2] = t.cells[1];
    if (!swapCells(game, r1, c1, r2, c2, reason)) {
        reason = name + ": swap " + std::to_string(r1) + " " + std::to_string(c1) + " " + std::to_string(r2) + " " +
                 std::to_string(c2) + ": " + reason;
        return Teach::Failed;
    }
    ++outcome.moves;
    if (log)
        log->push_back("move " + std::to_string(r1) + " " + std::to_string(c1) + " " + std::to_string(r2) + " " +
                       std::to_string(c2) + " teach");
    if (!settleWatching(game, reason, &outcome)) return Teach::Failed;
    return Teach::Done;
}

}  // namespace

bool settleBoard(GameDriver& game, std::string& reason) { return settleWatching(game, reason, nullptr); }

bool botPlay(GameDriver& game, int maxMoves, BotOutcome& outcome, std::string& reason, std::vector<std::string>* log) {
    outcome = BotOutcome{};
    if (!game.state().level) {
        reason = "no level is being played";
        return false;
    }
    if (!game.state().resultShown && !waitReady(game, reason)) return false;
    bool ultimateWorks = true;  // cleared when a press on its button starts nothing
    int teachTries = 0;         // actions on the same tutorial step that did not move it on
    while (outcome.moves < maxMoves) {
        PlayState s = game.state();
        if (s.resultShown) break;
        if (!idle(s) && !settleWatching(game, reason, &outcome)) return false;
        s = game.state();
        if (s.resultShown) break;
        const TeachState before = game.teach();
        const Teach teach = followTutorial(game, outcome, reason, log);
        if (teach == Teach::Failed) return false;
        if (teach == Teach::Done) {
            const TeachState after = game.teach();
            if (after.level == before.level && after.step == before.step && ++teachTries > kTeachTries) {
                outcome.stopReason = "the tutorial did not move on from level " + std::to_string(before.level) +
                                     " step " + std::to_string(before.step);
                break;
            }
            if (after.level != before.level || after.step != before.step) teachTries = 0;
            continue;
        }
        // A full energy bottle is worth spending: the ultimate skill makes
        // specials out of smaller matches.
        eng::Vec2 button;
        std::string noButton;
        if (s.ultimateReady && ultimateWorks && game.blockCentre(kUltimateBlock, button, noButton)) {
            game.touchDown(button);
            game.touchUp(button);
            int f = 0;
            while (f++ < kSwapFrames && !game.state().rage) game.stepFrame();
            ultimateWorks = game.state().rage;
            if (log && ultimateWorks) log->push_back("ultimate");
            if (!settleWatching(game, reason, &outcome)) return false;
            continue;
        }
        BoardSnapshot board;
        Move move;
        if (!game.board(board) || !chooseMove(board, game.goal(), move)) {
            // A board without a move is reshuffled by the game on its next
            // idle frame; wait until it is idle again with a move on it.
            bool found = false;
            for (int f = 0; f < 10 * kFramesPerSecond && !found; ++f) {
                game.stepFrame();
                found = idle(game.state()) && game.board(board) && chooseMove(board, game.goal(), move);
            }
            if (!found) {
                outcome.stopReason = "no move on the board";
                break;
            }
        }
        if (!swapCells(game, move.r1, move.c1, move.r2, move.c2, reason)) {
            reason = "move " + std::to_string(move.r1) + " " + std::to_string(move.c1) + " " + std::to_string(move.r2) +
                     " " + std::to_string(move.c2) + ": " + reason;
            return false;
        }
        ++outcome.moves;
        if (log)
            log->push_back("move " + std::to_string(move.r1) + " " + std::to_string(move.c1) + " " +
                           std::to_string(move.r2) + " " + std::to_string(move.c2) + " " + moveKindName(move.kind));
        if (!settleWatching(game, reason, &outcome)) return false;
    }
    const PlayState s = game.state();
    outcome.ended = s.resultShown;
    outcome.won = s.won;
    return true;
}

}  // namespace scenario
