// The host's scenario mode: `--script` and `--bot` run the game headless
// through the scenario runner (tools/scenario) instead of opening a window.
#pragma once

// True when the arguments ask for a scenario run; it has then run and
// exitCode is the process's exit code.
bool runScenarioIfRequested(int argc, char** argv, int& exitCode);

#include <string>

// --level N: the in-level page of level N, opened the way the scenario
// runner's `level` command opens it. False with the reason.
bool openLevelFromCommandLine(int level, std::string& reason);
