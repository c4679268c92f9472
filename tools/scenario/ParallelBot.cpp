#include "ParallelBot.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <type_traits>

#include "LiveGame.h"

namespace scenario {

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The queue the workers take their runs from, shared by every worker
// process. A worker that is free takes the next run, so one that drew short
// runs does not stand idle while another still has long ones; what is left
// is the tail: workers that ran out of runs while the last long ones play.
// To keep it short the long runs go first. A run's length is not known
// before it is played, but a level's runs are alike (a run's length is
// about as much its level's as its seed's), so the first run of every level
// is played first, in level order, and measures the level; then the level
// with the most work left goes next: its runs left times the average of
// its runs played so far. A worker keeps to the levels whose first run it
// played while one of them is not much shorter than that.
class RunQueue {
public:
    struct Task {
        int levelIndex = -1;  // -1: the queue is empty
        int run = 0;
    };

    // Lives in shared memory: levels entries follow it.
    static size_t bytesFor(size_t levels) { return sizeof(RunQueue) + levels * sizeof(Level); }
    static RunQueue* makeAt(void* where, int levels, int runs) {
        auto* q = new (where) RunQueue(levels, runs);
        for (int i = 0; i < levels; ++i) new (&q->level(i)) Level();
        return q;
    }
    bool valid() const { return m_valid; }

    Task take(int worker) {
        Lock lock(m_mutex);
        if (m_nextFirst < m_levels) {
            level(m_nextFirst).owner = worker;
            return {m_nextFirst++, 0};
        }
        // A level none of whose runs has ended yet counts as the longest of
        // all (it is not known to be short).
        int best = -1, mine = -1;
        double bestSeconds = -1, mineSeconds = -1;
        for (int i = 0; i < m_levels; ++i) {
            const Level& l = level(i);
            if (l.nextRun >= m_runs) continue;
            const double seconds = l.played == 0 ? 1e300 : l.seconds / l.played * (m_runs - l.nextRun);
            if (seconds > bestSeconds) {
                best = i;
                bestSeconds = seconds;
            }
            if (l.owner == worker && seconds > mineSeconds) {
                mine = i;
                mineSeconds = seconds;
            }
        }
        if (best < 0) return {};
        // A worker goes on with a level it started while that is not much
        // shorter than the longest: what the level loads on first use (a
        // tutorial's pictures above all) is then loaded by one worker, not
        // by each of three, and the long runs still go first.
        if (mine >= 0 && mineSeconds >= kOwnShare * bestSeconds) best = mine;
        return {best, level(best).nextRun++};
    }

    void played(const Task& t, double seconds) {
        Lock lock(m_mutex);
        Level& l = level(t.levelIndex);
        l.seconds += seconds;
        ++l.played;
    }

private:
    static constexpr double kOwnShare = 0.5;
    struct Level {
        int owner = -1;   // the worker that took run 0
        int nextRun = 1;  // run 0 is handed out in level order
        int played = 0;   // runs ended
        double seconds = 0;  // their length in all
    };
    struct Lock {
        explicit Lock(pthread_mutex_t& m) : mutex(m) { pthread_mutex_lock(&mutex); }
        ~Lock() { pthread_mutex_unlock(&mutex); }
        pthread_mutex_t& mutex;
    };

    RunQueue(int levels, int runs) : m_levels(levels), m_runs(runs) {
        pthread_mutexattr_t attr;
        m_valid = pthread_mutexattr_init(&attr) == 0 &&
                  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
                  pthread_mutex_init(&m_mutex, &attr) == 0;
        pthread_mutexattr_destroy(&attr);
    }
    Level& level(int i) { return reinterpret_cast<Level*>(this + 1)[i]; }
    const Level& level(int i) const { return reinterpret_cast<const Level*>(this + 1)[i]; }

    pthread_mutex_t m_mutex;
    int m_levels;
    int m_runs;
    int m_nextFirst = 0;
    bool m_valid = false;
};
static_assert(alignof(RunQueue) >= alignof(double), "the levels follow the queue in memory");

struct Slot {
    RunResult result;
    bool done = false;
};
static_assert(std::is_trivially_copyable_v<RunResult>, "results are copied through shared memory");

// Written by its worker only; a cache line each.
struct alignas(64) WorkerLog {
    bool started = false;
    double readyAt = 0;  // its writable directory in place, about to take its first run
    double doneAt = 0;   // found the queue empty
    double busy = 0;     // seconds spent in runs
    int runs = 0;
};

// Everything the workers and the parent share, in one anonymous shared
// mapping made before the fork: the queue, a result slot per run (no files,
// no parsing: the parent reads them after the workers have exited) and a
// log per worker.
class SharedBlock {
public:
    SharedBlock(int levels, int runs, int workers) : m_runs(runs) {
        const size_t logsAt = roundUp(RunQueue::bytesFor(size_t(levels)), alignof(WorkerLog));
        const size_t slotsAt = logsAt + size_t(workers) * sizeof(WorkerLog);
        m_bytes = slotsAt + size_t(levels) * size_t(runs) * sizeof(Slot);
        void* p = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        m_base = static_cast<char*>(p);
        queue = RunQueue::makeAt(m_base, levels, runs);
        logs = new (m_base + logsAt) WorkerLog[size_t(workers)];
        m_slots = new (m_base + slotsAt) Slot[size_t(levels) * size_t(runs)];
    }
    ~SharedBlock() {
        if (m_base) munmap(m_base, m_bytes);
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    bool valid() const { return m_base != nullptr && queue->valid(); }
    Slot& slot(int levelIndex, int run) { return m_slots[size_t(levelIndex) * size_t(m_runs) + size_t(run)]; }

    RunQueue* queue = nullptr;
    WorkerLog* logs = nullptr;

private:
    static size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
    char* m_base = nullptr;
    size_t m_bytes = 0;
    Slot* m_slots = nullptr;
    int m_runs;
};

// Plays one run into its slot; its length in seconds.
double playTask(GameDriver& game, const BotRunOptions& options, const RunQueue::Task& t, SharedBlock& shared) {
    const double start = now();
    const int level = options.levels[size_t(t.levelIndex)];
    std::string note;
    Slot& slot = shared.slot(t.levelIndex, t.run);
    slot.result = playOneRun(game, level, seedFor(options.baseSeed, level, t.run), options.maxMoves, &note,
                             options.skipTutorials);
    slot.done = true;
    // One write per line, so that lines of different workers do not mix.
    if (options.progress)
        *options.progress << progressLine(level, t.run, options.runs, slot.result, note) << std::flush;
    const double seconds = now() - start;
    shared.queue->played(t, seconds);
    return seconds;
}

// A forked worker: its own copy of the writable directory, then runs from
// the queue until it is empty.
int workerMain(GameDriver& game, const BotRunOptions& options, SharedBlock& shared, int worker,
               const std::string& dataDir) {
    WorkerLog& log = shared.logs[worker];
    std::string why;
    if (!game.moveDataDirectory(dataDir, why)) {
        std::cerr << "bot worker: " << why << std::endl;
        return 4;
    }
    log.started = true;
    log.readyAt = now();
    for (RunQueue::Task t = shared.queue->take(worker); t.levelIndex >= 0; t = shared.queue->take(worker)) {
        log.busy += playTask(game, options, t, shared);
        ++log.runs;
    }
    log.doneAt = now();
    return 0;
}

// The workers are forked as a tree: a process that is to start workers
// lo..hi-1 forks one child for the upper half of them and goes on with the
// lower half, so no process makes more than about log2(N) forks and the last
// worker is ready after that many, not after N made one after another (a
// fork of the loaded game takes about a millisecond).
//
// The bot's process is made the reaper of its descendants, so a worker that
// has run out of runs exits at once instead of waiting for the workers it
// forked: the ends of the workers (freeing a game's memory takes a few
// milliseconds) then overlap instead of following each other up the tree.
// Where the system has no such setting every worker waits for its own.
struct Forker {
    GameDriver& game;
    const BotRunOptions& options;
    SharedBlock& shared;
    const std::filesystem::path& dir;
    bool orphansToParent;  // the bot's process reaps the workers whose forker has exited

    // Forks workers lo..hi-1 and returns their processes.
    std::vector<pid_t> forkRange(int lo, int hi) {
        std::vector<pid_t> children;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const pid_t pid = fork();
            if (pid < 0) break;  // the workers already started take the whole queue
            if (pid == 0) childMain(mid, hi);
            children.push_back(pid);
            hi = mid;
        }
        return children;
    }

    // Worker w, which first starts workers w+1..hi-1. The parent's objects
    // (and its directories) are not the child's to tear down: it leaves
    // without running their destructors, and without letting an exception
    // climb into the parent's code.
    [[noreturn]] void childMain(int w, int hi) {
        int rc = 5;
        std::vector<pid_t> children;
        try {
            children = forkRange(w + 1, hi);
            rc = workerMain(game, options, shared, w, (dir / ("worker-" + std::to_string(w))).string());
        } catch (const std::exception& e) {
            std::cerr << "bot worker: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "bot worker: an unexpected error" << std::endl;
        }
        // Without a reaper above, its children's failures and processor time
        // reach the parent through this process's own (wait4 counts the
        // waited-for ones).
        if (!orphansToParent && !waitFor(children) && rc == 0) rc = 6;
        std::cerr.flush();
        _exit(rc);
    }

    struct Reaped {
        bool ok = true;  // every process exited with 0
        long minorFaults = 0;
        double seconds = 0;  // processor time
    };
    static void add(Reaped& r, int status, const rusage& usage) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.ok = false;
        r.minorFaults += usage.ru_minflt;
        r.seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    static bool waitFor(const std::vector<pid_t>& children, Reaped* reaped = nullptr) {
        Reaped r;
        for (pid_t pid : children) {
            int status = 0;
            rusage usage{};
            pid_t got;
            while ((got = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
            }
            if (got < 0) r.ok = false;
            else add(r, status, usage);
        }
        if (reaped) *reaped = r;
        return r.ok;
    }
    // Every descendant, the orphaned workers included, until none is left.
    // The bot's process has no children of its own but the workers.
    static Reaped waitForAll() {
        Reaped r;
        for (;;) {
            int status = 0;
            rusage usage{};
            const pid_t got = wait4(-1, &status, 0, &usage);
            if (got < 0) {
                if (errno == EINTR) continue;
                break;  // ECHILD: none left
            }
            add(r, status, usage);
        }
        return r;
    }
};

}  // namespace

bool runBotParallel(GameDriver& game, const BotRunOptions& options, int jobs, std::vector<LevelStats>& out,
                    std::string& reason, ParallelStats* stats) {
    out.clear();
    const int levels = int(options.levels.size());
    const long long total = (long long)levels * options.runs;
    if (total == 0) return true;
    jobs = int(std::max(1LL, std::min<long long>(jobs, total)));

    SharedBlock shared(levels, options.runs, jobs);
    if (!shared.valid()) {
        reason = "cannot share the bot's queue between its workers";
        return false;
    }
    std::error_code ec;
    std::string pattern = (scratchDirectory() / "tilegame-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        reason = "cannot make a directory for the bot's workers in " + scratchDirectory().string();
        return false;
    }
    const std::filesystem::path dir = pattern;

    // What every run loads is loaded here, before the fork, once for all
    // workers: the pack (the launch) and the in-level page's pictures (the
    // first run's level opened and given its first frame, but not played:
    // that run is a worker's like any other, and it starts its level again
    // as every run does). Playing it here would keep every worker waiting
    // for its moves.
    const double warmStart = now();
    if (!game.launch(reason)) {
        std::filesystem::remove_all(dir, ec);
        return false;
    }
    {
        const int first = options.levels.front();
        std::string why;  // a level that does not start is the first run's to report
        if (startRunLevel(game, first, seedFor(options.baseSeed, first, 0), options.skipTutorials, why))
            game.stepFrame();
    }
    if (!game.saveForFork(reason)) {
        std::filesystem::remove_all(dir, ec);
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    const double forkAt = now();
    int wasReaper = 0;
    const bool reaper = prctl(PR_GET_CHILD_SUBREAPER, &wasReaper) == 0 && prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    Forker forker{game, options, shared, dir, reaper};
    const std::vector<pid_t> children = forker.forkRange(0, jobs);
    Forker::Reaped reaped;
    if (reaper) {
        reaped = Forker::waitForAll();
        prctl(PR_SET_CHILD_SUBREAPER, wasReaper);
    } else {
        Forker::waitFor(children, &reaped);
    }
    const long minorFaults = reaped.minorFaults;
    const double workerSeconds = reaped.seconds;  // processor time of the workers
    bool ok = reaped.ok;
    std::filesystem::remove_all(dir, ec);
    if (!ok) reason = "a bot worker failed";
    int started = 0;
    for (int w = 0; w < jobs; ++w) started += shared.logs[w].started ? 1 : 0;
    if (started == 0 && reason.empty()) reason = "cannot start a bot worker";
    ok = reason.empty();

    for (int li = 0; li < levels; ++li)
        for (int k = 0; k < options.runs; ++k)
            if (!shared.slot(li, k).done) {
                ok = false;
                if (reason.empty()) reason = "a bot worker did not report all its runs";
            }
    if (!ok) return false;

    if (stats) {
        *stats = ParallelStats{};
        stats->workers = started;
        stats->warmSeconds = forkAt - warmStart;
        double lastDone = forkAt, busy = 0;
        for (int w = 0; w < jobs; ++w)
            if (shared.logs[w].started) lastDone = std::max(lastDone, shared.logs[w].doneAt);
        for (int w = 0; w < jobs; ++w) {
            const WorkerLog& log = shared.logs[w];
            if (!log.started) continue;
            stats->readyAt += log.readyAt - forkAt;
            stats->readyAtMax = std::max(stats->readyAtMax, log.readyAt - forkAt);
            stats->idleAtEnd += lastDone - log.doneAt;
            stats->idleAtEndMax = std::max(stats->idleAtEndMax, lastDone - log.doneAt);
            busy += log.busy;
        }
        if (started > 0) {
            const double n = double(started);
            stats->readyAt /= n;
            stats->idleAtEnd /= n;
            stats->minorFaultsPerWorker = long(double(minorFaults) / n);
            if (lastDone > forkAt) stats->busyShare = busy / (n * (lastDone - forkAt));
            if (busy > 0) stats->processorShare = workerSeconds / busy;
        }
    }

    for (int li = 0; li < levels; ++li) {
        LevelStats s{options.levels[size_t(li)], {}};
        for (int k = 0; k < options.runs; ++k) s.runs.push_back(shared.slot(li, k).result);
        out.push_back(s);
    }
    return true;
}

}  // namespace scenario
