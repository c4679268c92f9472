// tilegame: the desktop host. All the work is in Host; this only reads the
// command line.
#include <cstdio>
#include <string>
#include <vector>

#include "Host.h"
#include "HostOptions.h"
#include "ScenarioHost.h"

int main(int argc, char** argv) {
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
