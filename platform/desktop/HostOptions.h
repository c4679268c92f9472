// Command line of the desktop host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
    bool headless = false;
    long frames = -1;  // stop after this many frames; -1: run until closed
    std::string screenshot;
    std::string assets;  // empty: the pack the build made
    std::string data;    // empty: the per-user data folder
    bool hasSeed = false;
    uint32_t seed = 0;
    bool hasTime = false;
    double time = 0.0;  // headless clock start, seconds since the epoch
    int level = 0;      // above 0: start straight into this level of the pack
    // "sdl": SDL2's renderer (window) or the software target (headless);
    // "gles": the device's GL ES 2 renderer (SDL GL window, or EGL headless).
    std::string renderer = "sdl";
    // The simulated activity: the file getExtraData answers, and how
    // rewarded videos are answered ("answer=SECONDS" or "never").
    std::string extraData;
    std::string video;
    bool help = false;
    // Headless runs are silent unless asked: no sound device is opened and
    // no mixer thread runs (and none has to be waited for at exit).
    bool audio = false;
    // Draw every node every frame, also what a page keeps in a cached picture.
    bool noCache = false;
};

// False with a message for a wrong command line. Unknown options are errors,
// so a later option (a scenario script) can never be silently ignored.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error);

std::string hostUsage(const std::string& program);

// $XDG_DATA_HOME/tilegame, else $HOME/.local/share/tilegame, else ./tilegame-data.
std::string defaultDataDirectory();

// True when `dir` looks like a content pack (a folder with level tables);
// otherwise `problem` names what is missing.
bool checkContentPack(const std::string& dir, std::string& problem);
