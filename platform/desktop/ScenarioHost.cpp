/*
 * Runs the scenario runner in place of the host when the command line asks for it, and opens the
 * level for the host's --level. The arguments, the content pack and the simulated activity's
 * settings are checked in that order, and the game is built only once all have passed.
 */
#include "ScenarioHost.h"

#include <filesystem>
#include <iostream>

#include "HostOptions.h"
#include "bridge/DesktopBridge.h"
#include "engine/base/Guard.h"
#include "scenario/CommandLine.h"
#include "scenario/LiveGame.h"

#ifndef TILEGAME_DEFAULT_ASSETS
#define TILEGAME_DEFAULT_ASSETS "assets"
#endif

bool runScenarioIfRequested(int argc, char** argv, int& exitCode) {
    scenario::CommandLine options;
    std::string error;
    if (!scenario::parseCommandLine(argc, argv, options, error)) {
        std::cerr << "error: " << error << std::endl;
        exitCode = 2;
        return true;
    }
    // exitCode stays untouched here, and main goes on to parse the same arguments as host options.
    if (!options.active) return false;
    if (options.assets.empty()) options.assets = TILEGAME_DEFAULT_ASSETS;
    std::string problem;
    if (!checkContentPack(options.assets, problem)) {
        std::cerr << "error: " << problem << std::endl;
        exitCode = 2;
        return true;
    }
    bridge::DesktopSettings& bridgeSettings = bridge::desktopSettings();
    if ((!options.extraData.empty() && !bridge::loadExtraDataFile(options.extraData, bridgeSettings, error)) ||
        (!options.video.empty() && !bridge::parseVideoMode(options.video, bridgeSettings, error))) {
        std::cerr << "error: " << error << std::endl;
        exitCode = 2;
        return true;
    }
    // The 1 is the exit code when an exception escapes the run; the refusals above give 2.
    exitCode = eng::guarded("scenario run", 1, [&] {
        scenario::LiveGame game(options.assets, options.data);
        game.setScreenshotRenderer(options.renderer);
        return scenario::runCommandLine(options, game, std::cin, std::cout, std::cerr);
    });
    return true;
}

bool openLevelFromCommandLine(int level, std::string& reason) { return scenario::openLevelPage(level, reason); }
