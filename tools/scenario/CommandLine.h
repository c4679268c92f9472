// The scenario options of the tilegame host: --script FILE|-, --bot LEVELS,
// --runs K, --plot FILE, --seed N, --jobs N, with the host's --assets DIR,
// --data DIR and --renderer NAME.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "GameDriver.h"

namespace scenario {

struct CommandLine {
    bool active = false;  // a scenario option was given
    std::string script;   // file, or "-" for standard input
    std::string bot;      // level list, e.g. "1-15"
    int runs = 10;
    std::string plot;              // PNG file for the bot's chart
    uint32_t seed = 1;             // base seed of the bot's runs
    int jobs = 1;                  // worker processes of the bot; 0 = one per processor
    bool skipTutorials = false;    // --no-tutorial: the bot's runs clear the levels' tutorials
    std::string assets;            // content pack; empty = the built default
    std::string data;              // writable directory; empty = a fresh temporary one
    std::string renderer = "sdl";  // what `screenshot` draws with: sdl (software) or gles
    std::string extraData;         // file the simulated activity hands over as extra data
    std::string video;             // how it answers rewarded videos: answer=SECONDS or never
};

// Picks the scenario options out of the arguments; other arguments are left
// to the host. False (with a message) for a malformed or contradictory option.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Runs the script or the bot table; returns the process exit code
// (0 success, 1 a failing command or run, 2 bad usage).
int runCommandLine(const CommandLine& options, GameDriver& game, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace scenario
