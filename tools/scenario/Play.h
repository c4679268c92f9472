// The level-play steps shared by the script commands and the bot: waiting
// for the ready-go, one swap through the touch path, settling the board.
#pragma once

#include <string>

#include "GameDriver.h"
#include "MoveChooser.h"

namespace scenario {

constexpr int kFramesPerSecond = 60;

// Frames until the ready-go has ended and the gate is open; fails after 60 s of game time.
bool waitReady(GameDriver& game, std::string& reason);

// Touch down on (r1, c1), move to (r2, c2), lift; then frames up to and
// including the one on which the turn handled the swap (phase PHASE_SWAPPED).
// Fails when the swap was refused and nothing happened within 120 frames.
bool swapCells(GameDriver& game, int r1, int c1, int r2, int c2, std::string& reason);

// Frames until the board is idle (gate open, both phases idle) or a result
// page is shown; fails after 60 s of game time. onFrame (optional) sees every frame.
bool settleBoard(GameDriver& game, std::string& reason);

struct BotOutcome {
    int moves = 0;       // moves made
    bool ended = false;  // the level ended (won or out of moves)
    bool won = false;
    int movesLeftAtWin = -1;
    int endingFrames = -1;     // frames from the target met to the result page (wins)
    std::string stopReason;    // why the bot stopped before the level ended
    int teachRelaxedStep = 0;  // a tutorial step whose swap no longer matched (the bot played its own move)
};

// Up to maxMoves bot moves, each followed by settleBoard, stopping when the
// level ends. log (optional) receives one line per move.
bool botPlay(GameDriver& game, int maxMoves, BotOutcome& outcome, std::string& reason, std::vector<std::string>* log);

}  // namespace scenario
