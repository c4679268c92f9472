#include "ParallelBot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "LiveGame.h"

namespace scenario {

namespace {

struct Task {
    int levelIndex;
    int level;
    int run;
};

// Plays every task whose position is congruent to worker modulo jobs and
// writes one line per task: "<task> <won> <finished> <movesLeft> <score> <stars>".
int workerMain(const BotRunOptions& options, const std::vector<Task>& tasks, int worker, int jobs,
               const std::string& assets, const std::string& resultPath) {
    std::ofstream results(resultPath);
    if (!results) return 3;
    LiveGame game(assets, "");
    std::string why;
    if (!game.launch(why)) {
        std::cerr << "bot worker " << worker << ": " << why << std::endl;
        return 4;
    }
    for (size_t i = size_t(worker); i < tasks.size(); i += size_t(jobs)) {
        const Task& t = tasks[i];
        std::string note;
        const RunResult r = playOneRun(game, t.level, seedFor(options.baseSeed, t.level, t.run), options.maxMoves, &note,
                                       options.skipTutorials);
        results << i << ' ' << r.won << ' ' << r.finished << ' ' << r.movesLeft << ' ' << r.score << ' ' << r.stars
                << '\n';
        results.flush();
        if (options.progress) {
            std::ostringstream line;
            line << "bot: level " << t.level << " run " << (t.run + 1) << "/" << options.runs << ": "
                 << (r.won ? "won" : r.finished ? "lost" : "unfinished") << " score " << r.score;
            if (!note.empty()) line << " (" << note << ")";
            line << '\n';
            std::cerr << line.str() << std::flush;
        }
    }
    return results ? 0 : 3;
}

}  // namespace

bool runBotParallel(const BotRunOptions& options, int jobs, const std::string& assets, std::vector<LevelStats>& out,
                    std::string& reason) {
    std::vector<Task> tasks;
    for (size_t li = 0; li < options.levels.size(); ++li)
        for (int k = 0; k < options.runs; ++k) tasks.push_back({int(li), options.levels[li], k});
    if (jobs > int(tasks.size())) jobs = int(tasks.size());

    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) / ("tilegame-bot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        reason = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        const std::string path = (dir / ("worker-" + std::to_string(w))).string();
        const pid_t pid = fork();
        if (pid < 0) {
            reason = "cannot start a bot worker";
            break;
        }
        if (pid == 0) {
            // The parent's objects (and its temporary directory) are not the
            // child's to tear down: leave without running their destructors.
            const int rc = workerMain(options, tasks, w, jobs, assets, path);
            std::cerr.flush();
            _exit(rc);
        }
        workers.push_back(pid);
    }
    bool ok = reason.empty();
    for (pid_t pid : workers) {
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            if (reason.empty()) reason = "a bot worker failed";
        }
    }

    std::vector<RunResult> results(tasks.size());
    std::vector<bool> seen(tasks.size(), false);
    for (size_t w = 0; w < workers.size(); ++w) {
        std::ifstream in(dir / ("worker-" + std::to_string(w)));
        size_t i = 0;
        RunResult r;
        while (in >> i >> r.won >> r.finished >> r.movesLeft >> r.score >> r.stars) {
            if (i < results.size()) {
                results[i] = r;
                seen[i] = true;
            }
        }
    }
    std::filesystem::remove_all(dir, ec);
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            ok = false;
            if (reason.empty()) reason = "a bot worker did not report all its runs";
        }
    }
    if (!ok) return false;

    out.clear();
    for (size_t li = 0; li < options.levels.size(); ++li) out.push_back(LevelStats{options.levels[li], {}});
    for (size_t i = 0; i < tasks.size(); ++i) out[size_t(tasks[i].levelIndex)].runs.push_back(results[i]);
    return true;
}

}  // namespace scenario
