/*
 * Plays a set of bot runs in several forked worker processes and gathers the results per level.
 * runBotParallel lists one task per level and run, puts an atomic counter into shared memory and
 * forks the workers. Each worker launches its own game, draws task numbers from the counter and
 * writes result lines to its own file. The parent waits for all of them, reads the files back and
 * fills the output only if every task was reported. The counter must exist before the fork, and
 * the files are read only after the workers have ended.
 */
#include "ParallelBot.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "LiveGame.h"

namespace scenario {

namespace {

struct Task {
    // The position in options.levels, not the level number, so a level listed twice keeps two
    // separate sets of runs.
    int levelIndex;
    int level;
    int run;
};

// The next task to hand out, shared by every worker process: each takes the
// next run when it is free, so a worker that drew short levels does not
// stand idle while another still has a queue of long ones.
using TaskQueue = std::atomic<size_t>;
static_assert(TaskQueue::is_always_lock_free, "the queue lives in memory shared by processes");

// Takes tasks from the shared queue until it is empty and writes one line per
// task: "<task> <won> <finished> <movesLeft> <score> <stars>".
int workerMain(const BotRunOptions& options, const std::vector<Task>& tasks, TaskQueue& queue, int worker,
               const std::string& assets, const std::string& resultPath) {
    std::ofstream results(resultPath);
    // The exit codes are 3 for trouble with the result file and 4 for a game that did not launch;
    // the parent treats any value but 0 as failure.
    if (!results) return 3;
    LiveGame game(assets, "");
    std::string why;
    if (!game.launch(why)) {
        std::cerr << "bot worker " << worker << ": " << why << std::endl;
        return 4;
    }
    // fetch_add returns the old value, so no two workers get the same task. Each worker draws one
    // number too many before it stops: 10 tasks and 3 workers leave the counter at 13.
    for (size_t i = queue.fetch_add(1); i < tasks.size(); i = queue.fetch_add(1)) {
        const Task& t = tasks[i];
        std::string note;
        // The seed is made from the base seed, level and run, not from the worker, so it does not
        // matter which process draws the task.
        const RunResult r = playOneRun(game, t.level, seedFor(options.baseSeed, t.level, t.run), options.maxMoves,
                                       &note, options.skipTutorials);
        results << i << ' ' << r.won << ' ' << r.finished << ' ' << r.movesLeft << ' ' << r.score << ' ' << r.stars
                << '\n';
        results.flush();
        if (options.progress) {
            // The line is built in full and then written in one go, so that output from several
            // workers is less likely to mix within a line.
            std::ostringstream line;
            line << "bot: level " << t.level << " run " << (t.run + 1) << "/" << options.runs << ": "
                 << (r.won        ? "won"
                     : r.finished ? "lost"
                                  : "unfinished")
                 << " score " << r.score;
            if (r.won) line << " moves_left " << r.movesLeft << " ending " << r.endingSeconds << " s";
            if (!note.empty()) line << " (" << note << ")";
            line << '\n';
            std::cerr << line.str() << std::flush;
        }
    }
    // A write that failed at any point leaves the stream in a failed state, so it is reported here
    // even if the runs themselves went well.
    return results ? 0 : 3;
}

}  // namespace

bool runBotParallel(const BotRunOptions& options, int jobs, const std::string& assets, std::vector<LevelStats>& out,
                    std::string& reason) {
    std::vector<Task> tasks;
    for (size_t li = 0; li < options.levels.size(); ++li)
        for (int k = 0; k < options.runs; ++k) tasks.push_back({int(li), options.levels[li], k});
    // More workers than tasks would launch games with nothing to play.
    if (jobs > int(tasks.size())) jobs = int(tasks.size());

    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) / ("tilegame-bot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        reason = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    // MAP_SHARED is what makes this work: with private memory each child would count on its own
    // copy and every worker would play all the tasks.
    void* shared = mmap(nullptr, sizeof(TaskQueue), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        reason = "cannot share the bot's queue between its workers";
        return false;
    }
    TaskQueue* queue = new (shared) TaskQueue(0);
    // Text still in the buffers would be copied into each child by fork and could then be printed
    // more than once.
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        const std::string path = (dir / ("worker-" + std::to_string(w))).string();
        const pid_t pid = fork();
        if (pid < 0) {
            reason = "cannot start a bot worker";
            // Workers already started are not abandoned: they are still waited for below, and
            // `reason` makes the whole call fail.
            break;
        }
        if (pid == 0) {
            // The parent's objects (and its temporary directory) are not the
            // child's to tear down: leave without running their destructors.
            const int rc = workerMain(options, tasks, *queue, w, assets, path);
            std::cerr.flush();
            _exit(rc);
        }
        workers.push_back(pid);
    }
    bool ok = reason.empty();
    // Every worker is waited for even after one has failed, so none is left behind and none is
    // still writing when the files are read. The first reason found is kept.
    for (pid_t pid : workers) {
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            if (reason.empty()) reason = "a bot worker failed";
        }
    }

    munmap(shared, sizeof(TaskQueue));

    std::vector<RunResult> results(tasks.size());
    std::vector<bool> seen(tasks.size(), false);
    for (size_t w = 0; w < workers.size(); ++w) {
        // Forking stops at the first failure, so worker w in the list always wrote the file with
        // number w.
        std::ifstream in(dir / ("worker-" + std::to_string(w)));
        size_t i = 0;
        RunResult r;
        while (in >> i >> r.won >> r.finished >> r.movesLeft >> r.score >> r.stars) {
            // The task number read from the file is checked before it is used as an index. Lines
            // may come in any order, since each names its own task.
            if (i < results.size()) {
                results[i] = r;
                seen[i] = true;
            }
        }
    }
    std::filesystem::remove_all(dir, ec);
    // A worker can end early and still leave good lines behind, so each task is checked by itself.
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            ok = false;
            if (reason.empty()) reason = "a bot worker did not report all its runs";
        }
    }
    if (!ok) return false;

    // `out` is left as the caller passed it until everything has succeeded.
    out.clear();
    for (size_t li = 0; li < options.levels.size(); ++li) out.push_back(LevelStats{options.levels[li], {}});
    // Tasks were listed level by level, so each level gets its runs in order whoever played them.
    // With two levels and two runs each, task 2 is the first run of the second level.
    for (size_t i = 0; i < tasks.size(); ++i) out[size_t(tasks[i].levelIndex)].runs.push_back(results[i]);
    return true;
}

}  // namespace scenario
