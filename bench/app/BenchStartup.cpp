// Start-up to the main window, measured from the moment the process is spawned until the
// programme reports its main window's first frame painted (SUITE_STARTUP_PROBE), on the offscreen platform, for
// each of the three programmes. The moment the window was shown, before that frame, is the counter shownMs
// (a build whose probe reports no painted moment is timed to that one).
// The floor is an empty Qt window started and reported the same way; the text floor the same window with one
// line of text, which has to read the system's font configuration (fontconfig's XML files) and Qt's list of
// fonts first. The programmes read the configuration beside the loading of their libraries (the executable
// is a launcher, src/launcher) and Qt's font list beside the rest of their start (app::StartupWarmup).
// Goal: 40 ms.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Start
{
    double shown = -1;   ///< seconds from spawning to the "shown" line; negative when it never reported
    double painted = -1; ///< the same to the "painted" line
};

/// Seconds from the moment since the epoch of the steady clock @p start to the moment on @p text's @p key line.
double secondsTo(const std::string& text, const char* key, long long start)
{
    const std::string prefix = std::string(key) + ' ';
    const size_t at = text.find(prefix);
    long long moment = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at + prefix.size(), "%lld", &moment) != 1)
        return -1;
    return double(moment - start) / 1e9;
}

Start startOnce(const char* exe)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("SUITE_STARTUP_PROBE=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe), nullptr};
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long started = std::chrono::nanoseconds(start).count();
    return {secondsTo(text, "shown", started), secondsTo(text, "painted", started)};
}

void startUp(benchmark::State& state, const char* exe)
{
    if (!QFileInfo::exists(QString::fromLocal8Bit(exe))) {
        state.SkipWithError("programme not built");
        return;
    }
    startOnce(exe); // the first start may create the data folder
    double shownSum = 0;
    for (auto _ : state) {
        const Start start = startOnce(exe);
        if (start.shown < 0) {
            state.SkipWithError("the programme did not report its window");
            return;
        }
        shownSum += start.shown;
        state.SetIterationTime(start.painted >= 0 ? start.painted : start.shown);
    }
    state.counters["shownMs"] = benchmark::Counter(shownSum * 1e3, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(startUp, dorvika, DORVIKA_EXE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(startUp, brevana, BREVANA_EXE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);
BENCHMARK_CAPTURE(startUp, telmarin, TELMARIN_EXE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);
BENCHMARK_CAPTURE(startUp, emptyWindowFloor, FLOOR_EXE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);
BENCHMARK_CAPTURE(startUp, textWindowFloor, TEXT_FLOOR_EXE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);

BENCHMARK_MAIN();
