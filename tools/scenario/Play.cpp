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

// The gate is only written by the level's per-frame step, so right after the
// touch that sets off a booster it still reads open; the booster's own busy
// flag is set at once.
bool idle(const PlayState& s) {
    return s.gate && !s.effectBusy && s.phase == kPhaseIdle && s.pending == kPhaseIdle;
}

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

}  // namespace

bool settleBoard(GameDriver& game, std::string& reason) { return settleWatching(game, reason, nullptr); }

bool botPlay(GameDriver& game, int maxMoves, BotOutcome& outcome, std::string& reason,
             std::vector<std::string>* log) {
    outcome = BotOutcome{};
    if (!game.state().level) {
        reason = "no level is being played";
        return false;
    }
    if (!game.state().resultShown && !waitReady(game, reason)) return false;
    bool ultimateWorks = true;  // cleared when a press on its button starts nothing
    while (outcome.moves < maxMoves) {
        PlayState s = game.state();
        if (s.resultShown) break;
        if (!idle(s) && !settleWatching(game, reason, &outcome)) return false;
        s = game.state();
        if (s.resultShown) break;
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
            reason = "move " + std::to_string(move.r1) + " " + std::to_string(move.c1) + " " +
                     std::to_string(move.r2) + " " + std::to_string(move.c2) + ": " + reason;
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
