// tilegame: the desktop host. All the work is in Host; this only reads the
// command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Host.h"
#include "HostOptions.h"
#include "ScenarioHost.h"
#include "engine/base/Log.h"

namespace {

// Debug lines are for developers: shown with --verbose only. Information,
// warnings and errors always reach the terminal.
void quietLog() {
    eng::setLogSink([](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Debug) return;
        static const char* names[] = {"D", "I", "W", "E"};
        std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], text.c_str());
    });
}

// Without a sound card ALSA's library prints a page of errors of its own
// when the mixer tries the default device. The game is silent then anyway:
// SDL's dummy device keeps the mixer (and the sound files' checks) running
// without that noise. A driver the user chose is left alone.
void silentWithoutSoundCard() {
#ifdef __linux__
    if (std::getenv("SDL_AUDIODRIVER")) return;
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (!cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos)
        setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // --verbose may stand anywhere; the other readers never see it.
    bool verbose = false;
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--verbose") == 0) verbose = true;
        else kept.push_back(argv[i]);
    }
    kept.push_back(nullptr);
    argc = static_cast<int>(kept.size()) - 1;
    argv = kept.data();
    if (!verbose) quietLog();
    silentWithoutSoundCard();

    int scenarioExit = 0;
    if (runScenarioIfRequested(argc, argv, scenarioExit)) return scenarioExit;
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions options;
    std::string error;
    if (!parseHostOptions(args, options, error)) {
        std::fprintf(stderr, "tilegame: %s\n%s", error.c_str(), hostUsage("tilegame").c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage("tilegame").c_str(), stdout);
        return 0;
    }
    Host host(options);
    return host.run();
}
