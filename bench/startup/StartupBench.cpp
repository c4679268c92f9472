// Start-up of the desktop host as a player meets it: whole processes of
// `tilegame`, from the exec to the exit, timed from outside. Each iteration
// is one process; counters give the median, the 90th percentile and the
// worst run in milliseconds. Report them with the machine's load (uptime):
// on a shared machine the spread is the load's, not the game's.
//
// BM_HeadlessOneFrame: `--headless --frames 1` on a data folder a first run
//   made before timing (a returning player): link and load, settings, data
//   tables, the title page built and its first frame drawn (the title takes
//   a touch from that frame on), shut down.
// BM_HeadlessOneFrameFirstRun: the same with a new data folder every time
//   (the first-run defaults are written).
// BM_ScriptTitleTouchOpensLevel: a scenario that waits for the title page's
//   first frame, presses its play button and runs on until level 1 is shown
//   (`expect` checks it), frames updated without drawing.
//
// TILEGAME_HOST=/path/to/tilegame times another build of the host (an older
// one, for a comparison in the same run); TILEGAME_ASSETS another pack.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string host() {
    const char* h = std::getenv("TILEGAME_HOST");
    return h && *h ? h : TILEGAME_BENCH_HOST;
}

std::string assets() {
    const char* a = std::getenv("TILEGAME_ASSETS");
    return a && *a ? a : TILEGAME_BENCH_ASSETS;
}

std::string freshFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tilegame-startup-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// Runs the host with `args` (output to /dev/null, `input` as standard input
// when given); the exit code, or -1 when it could not be started.
int run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    std::vector<std::string> all = {host()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size() - 1) + 0.5))];
}

void report(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p90_ms"] = percentile(ms, 0.9);
    state.counters["worst_ms"] = percentile(ms, 1.0);
}

// One timed process per iteration; `prepare` runs before the clock starts.
template <typename Prepare>
void timeRuns(benchmark::State& state, Prepare prepare, const std::string& input = "/dev/null") {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> args = prepare();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = run(args, input);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (rc != 0) {
            state.SkipWithError(("the host exited with " + std::to_string(rc)).c_str());
            return;
        }
    }
    report(state, ms);
}

void BM_HeadlessOneFrame(benchmark::State& state) {
    const std::string data = freshFolder();
    const std::vector<std::string> args = {"--headless", "--frames", "1", "--assets", assets(), "--data", data};
    if (data.empty() || run(args) != 0) {
        state.SkipWithError("the first run did not work");
        return;
    }
    timeRuns(state, [&] { return args; });
    std::filesystem::remove_all(data);
}

void BM_HeadlessOneFrameFirstRun(benchmark::State& state) {
    std::vector<std::string> made;
    timeRuns(state, [&] {
        made.push_back(freshFolder());
        return std::vector<std::string>{"--headless", "--frames", "1", "--assets", assets(), "--data", made.back()};
    });
    for (const auto& d : made) std::filesystem::remove_all(d);
}

void BM_ScriptTitleTouchOpensLevel(benchmark::State& state) {
    const std::string folder = freshFolder();
    const std::string script = folder + "/title-touch.txt";
    std::ofstream(script) << "frames 1\npress 1\nframes 100\npages\nexpect MainPage 10 5\n";
    // Without --data every run starts from a first launch in a folder of its own.
    timeRuns(state, [&] { return std::vector<std::string>{"--script", script, "--assets", assets()}; });
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_HeadlessOneFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HeadlessOneFrameFirstRun)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ScriptTitleTouchOpensLevel)->Unit(benchmark::kMillisecond)->Iterations(20);
