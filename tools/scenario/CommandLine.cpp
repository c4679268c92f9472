/*
 * Turns the host's arguments into a CommandLine and then plays what it asks for, either one script
 * or a table of bot runs. Parsing only checks and records, so the game is not touched until
 * runCommandLine gets the filled-in options. A script goes line by line through a Runner, while a
 * level list becomes BotRunOptions for runBot or, with more than one job, runBotParallel. Results
 * go to the output stream, and progress, timings and errors go to the error stream, so the table
 * can be piped on its own.
 */
#include "CommandLine.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "BotRunner.h"
#include "ParallelBot.h"
#include "Plot.h"
#include "Runner.h"
#include "Script.h"

#include "bridge/DesktopBridge.h"

namespace scenario {

namespace {

// This process's and its waited-for workers' processor time, in seconds.
struct ProcessorTime {
    double user = 0;
    double system = 0;
};

// The kernel's totals only grow, so one reading means little; runCommandLine takes one before and
// one after the runs and subtracts. A child counts only once it has been waited for. A query that
// fails adds nothing.
ProcessorTime processorTime() {
    ProcessorTime t;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        if (getrusage(who, &u) != 0) continue;
        // Whole seconds plus microseconds: 2 s and 500000 us give 2.5.
        t.user += double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) * 1e-6;
        t.system += double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) * 1e-6;
    }
    return t;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    out = CommandLine{};
    // These record that an option was typed, which the values cannot tell: "--runs 10" equals the
    // default but is still refused without --bot.
    bool runsGiven = false, plotGiven = false, jobsGiven = false;
    std::string unknown;  // the host judges its own options; a scenario run knows them all
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as it stands, even one that starts with a dash, which is how
        // "--script -" gets through. It advances i, so the loop does not read the value again as
        // an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--script") {
            if (!value(out.script)) return false;
            out.active = true;
        } else if (a == "--bot") {
            if (!value(out.bot)) return false;
            out.active = true;
        } else if (a == "--runs") {
            if (!value(v)) return false;
            // The comma expression sets the message and then yields false, so a refusal fits in
            // one return.
            if (!parseInt(v, 1, 100000, out.runs)) return (error = "--runs needs a count from 1"), false;
            runsGiven = true;
        } else if (a == "--plot") {
            if (!value(out.plot)) return false;
            plotGiven = true;
        } else if (a == "--seed") {
            // Wider than the seed itself, so the upper limit 4294967295 can be compared before the
            // value is narrowed to 32 bits.
            long long s = 0;
            if (!value(v)) return false;
            if (!parseInt(v, 0, 4294967295LL, s)) return (error = "--seed needs a number from 0 to 4294967295"), false;
            out.seed = static_cast<uint32_t>(s);
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            if (!parseInt(v, 0, 1024, out.jobs))
                return (error = "--jobs needs a count from 0 (0 = one per processor)"), false;
            jobsGiven = true;
        } else if (a == "--no-tutorial") {
            out.skipTutorials = true;
            jobsGiven = true;  // goes with --bot only
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--data") {
            if (!value(out.data)) return false;
        } else if (a == "--renderer") {
            if (!value(out.renderer)) return false;
            if (out.renderer != "sdl" && out.renderer != "gles")
                return (error = "--renderer is sdl or gles, not " + out.renderer), false;
        } else if (a == "--extra-data") {
            if (!value(out.extraData)) return false;
        } else if (a == "--video") {
            if (!value(out.video)) return false;
            // Only tests the text, so that a bad mode is refused here; the parsed settings are
            // dropped and out.video keeps the string.
            bridge::DesktopSettings check;
            if (!bridge::parseVideoMode(out.video, check, error)) return false;
        } else if (a != "--headless") {
            unknown = a;
        }
    }
    if (!out.active) {
        if (runsGiven || plotGiven || jobsGiven)
            return (error = "--runs, --plot, --jobs and --no-tutorial go with --bot"), false;
        return true;
    }
    // This has to wait until the loop is over, because --script or --bot may come after the option
    // in question.
    if (!unknown.empty()) return (error = "unknown option " + unknown + " for a scenario run"), false;
    if (!out.script.empty() && !out.bot.empty()) return (error = "--script and --bot exclude each other"), false;
    if (!out.script.empty() && (runsGiven || plotGiven || jobsGiven))
        return (error = "--runs, --plot, --jobs and --no-tutorial go with --bot"), false;
    return true;
}

int runCommandLine(const CommandLine& options, GameDriver& game, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    if (!options.script.empty()) {
        std::ifstream file;
        // Points at either the caller's stream or the local file; the file is declared outside the
        // inner block so that it is still open while the runner reads.
        std::istream* script = &in;
        if (options.script != "-") {
            std::error_code ec;
            // On Linux opening a folder for reading can succeed and only the reads fail, which
            // would look like an empty script. With ec the test does not throw; if it fails, the
            // open below reports the problem.
            if (std::filesystem::is_directory(options.script, ec)) {
                err << "error: --script: " << options.script << " is a folder, not a script" << std::endl;
                return 2;
            }
            file.open(options.script);
            if (!file) {
                err << "error: cannot read script " << options.script << std::endl;
                return 2;
            }
            script = &file;
        }
        Runner runner(game, out);
        Failure failure;
        if (!runner.run(*script, failure)) {
            // Puts the script's output ahead of the error message when both streams share a
            // terminal.
            out.flush();
            err << "error: " << failure.line << ": " << failure.reason << std::endl;
            return 1;
        }
        return 0;
    }

    BotRunOptions bot;
    std::string why;
    if (!parseLevelList(options.bot, bot.levels, why)) {
        err << "error: --bot: " << why << std::endl;
        return 2;
    }
    // A level the pack does not have would only come back "unfinished".
    for (int level : bot.levels) {
        if (!game.hasLevel(level)) {
            err << "error: --bot: level " << level << " is not in the content pack" << std::endl;
            return 2;
        }
    }
    bot.runs = options.runs;
    bot.baseSeed = options.seed;
    bot.skipTutorials = options.skipTutorials;
    bot.progress = &err;
    // Nobody hears the bot: without this the first level decodes every
    // sound effect of the in-level page, and a mixing thread runs for nothing.
    setenv("TILEGAME_AUDIO", "silent", 0);
    std::vector<LevelStats> table;
    int jobs = options.jobs;
    // hardware_concurrency may return 0 when the count is unknown; that becomes one job, played in
    // this process.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    const ProcessorTime cpuBefore = processorTime();
    const auto start = std::chrono::steady_clock::now();
    ParallelStats parallel;
    const bool played =
        jobs > 1 ? runBotParallel(game, bot, jobs, table, why, &parallel) : runBot(game, bot, table, why);
    if (!played) {
        err << "error: " << why << std::endl;
        return 1;
    }
    // Read before the table is formatted, so printing is not counted as playing time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ProcessorTime cpuAfter = processorTime();
    for (const std::string& line : formatTable(table)) out << line << '\n';
    out.flush();
    // Counts runs, not distinct levels: "1-15" with 10 runs gives 150. The averages below divide
    // by it, so 3 s of user time would show as 20 ms per level.
    const size_t levels = bot.levels.size() * size_t(bot.runs);
    if (jobs > 1) jobs = std::max(1, parallel.workers);  // fewer when there were fewer runs to share
    if (parallel.workers > 0) {
        char line[400];
        std::snprintf(line, sizeof line,
                      "bot: %d workers forked %.3f s after the start; ready %.3f s after the fork (latest %.3f s); "
                      "idle at the end %.3f s on average (longest %.3f s); in runs %.1f %% of the time, "
                      "on a processor %.1f %% of that; %ld page faults per worker",
                      parallel.workers, parallel.warmSeconds, parallel.readyAt, parallel.readyAtMax, parallel.idleAtEnd,
                      parallel.idleAtEndMax, parallel.busyShare * 100.0, parallel.processorShare * 100.0,
                      parallel.minorFaultsPerWorker);
        err << line << '\n';
    }
    {
        char line[160];
        std::snprintf(line, sizeof line, "bot: processor time per level: %.2f ms user, %.2f ms system",
                      (cpuAfter.user - cpuBefore.user) * 1000.0 / double(levels),
                      (cpuAfter.system - cpuBefore.system) * 1000.0 / double(levels));
        err << line << '\n';
    }
    err << "bot: " << levels << " levels played in " << seconds << " s (" << (seconds > 0 ? levels / seconds : 0)
        << " levels/s, " << jobs << (jobs == 1 ? " process)" : " processes)") << std::endl;
    // Comes last, so a chart that cannot be written still leaves the table and timings printed,
    // though the exit code is 1.
    if (!options.plot.empty() && !writePlot(table, options.plot, why)) {
        err << "error: " << why << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace scenario
