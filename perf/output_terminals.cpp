// The seven BIOS and DOS output tests in real terminals, tmux and GNU screen: the time
// each test takes through the front-end (its exact span, as the test itself measures
// it) against a raw baseline that writes the very bytes the front-end wrote, in the
// same number of writes, and then makes the same round trip (drain, a cursor-position
// report asked and answered). So the ratio is what the program adds to the terminal's
// own work.
//
// The measuring runs in a child of this program inside the terminal: tmux in a detached
// 80 x 25 session, screen attached to a pseudo-terminal of 80 x 25 that this program
// reads. The child runs every test REPS times (OUTPUT_TERMINAL_REPS, 7 by default),
// each repetition as: the test once to learn its writes, then the program and the
// baseline in turn, and hands the figures back in a file.
//
// The baseline's writes go out back to back, as the program's would if it cost nothing,
// and inside a tick-timed run as the test's work does: after the wait for a tick edge,
// which leaves the terminal idle for up to 50 ms before the first write.
//
//   taskset -c 12-14 build/perf_output_terminals
//
// With two or more processors given, the terminal and the program each get one (see
// AllowedCpus below); the label says how many were used.
//
// Per test and terminal: the program's time (manual time), baseline_ms and ratio, with
// min, median and max over the repetitions. ScreenOverTmux/<test>: the program's median
// in screen over its median in tmux, the same for the baseline, and the one over the
// other (rel).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/output_tests.h"
#include "core/timing.h"
#include "perf/output_screen.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

using namespace platform;

namespace {

// --- The writes of the front-end ---------------------------------------------------

// While set, every write to standard output is kept as it is, one entry per write.
std::atomic<bool> Recording{false};
std::vector<std::string> Writes;

}  // namespace

// Every write(2) of the process comes through here (the executable's definition wins
// over the C library's): passed on unchanged, and kept while recording.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (Recording.load(std::memory_order_relaxed) && fd == STDOUT_FILENO)
        Writes.emplace_back(static_cast<const char*>(buf), n);
    return syscall(SYS_write, fd, buf, n);
}

namespace {

constexpr char Report[] = "\x1b[6n";

// --- In the terminal -----------------------------------------------------------------

using perf::DrawResultScreen;
using perf::RunTest;

// The same screen, painted whole, and the terminal caught up with it.
void Settle() {
    DrawResultScreen();
    term::Redraw();
    term::DrainOutput();
}

// The writes of the test's timed work: those between the report asked for before it
// starts and the one that ends it.
std::vector<std::string> WritesOf(int test) {
    Settle();
    Writes.clear();
    Recording = true;
    RunTest(test);
    Recording = false;
    std::vector<std::string> work;
    int reports = 0;
    for (const std::string& w : Writes) {
        if (w == Report) {
            ++reports;
        } else if (reports == 1) {
            work.push_back(w);
        }
    }
    return reports >= 2 ? work : std::vector<std::string>();
}

double ProgramMs(int test) {
    Settle();
    const core::TestResult r = RunTest(test);
    // Hundredths of a second; nothing for a test that timed nothing.
    return core::HasPrecise(r.precise) ? r.precise * 10 : 0;
}

// The report's answer, ESC [ row ; column R, read straight from the terminal.
bool ReadReport() {
    std::string got;
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
        char buf[64];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, size_t(n));
        if (got.find('R') != std::string::npos) return true;
    }
}

// The writes timed as the test times its work: in a tick-timed run, which starts on a
// tick edge after waiting for it, so that the terminal has been left alone as long
// before the first write as it is before the test's.
double BaselineMs(const std::vector<std::string>& writes) {
    Settle();
    bool answered = false;
    uint64_t spanNs = 0;
    core::TickTimedRun(
        [&] {
            for (const std::string& w : writes) {
                size_t at = 0;
                while (at < w.size()) {
                    const ssize_t n =
                        syscall(SYS_write, STDOUT_FILENO, w.data() + at, w.size() - at);
                    if (n > 0) at += size_t(n);
                }
            }
            tcdrain(STDOUT_FILENO);
            syscall(SYS_write, STDOUT_FILENO, Report, sizeof Report - 1);
            answered = ReadReport();
        },
        &spanNs);
    return answered ? double(spanNs) / 1e6 : -1;
}

int Inner(const char* resultFile, int reps, int cpu) {
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    std::FILE* results = std::fopen(resultFile, "w");
    if (!results) return 1;
    std::setlocale(LC_ALL, "C.UTF-8");
    MachineConfig c = testmachine::TestConfig();
    c.ansiDriver = true;
    testmachine::BootScreen(c);
    clock::UseVirtual(false);
    std::string error;
    const char* type = std::getenv("TERM");
    if (!term::OpenOn(stdout, stdin, type ? type : "xterm", &error)) {
        std::fprintf(results, "error %s\n", error.c_str());
        std::fclose(results);
        return 1;
    }
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    s.serviceCalled = nullptr;
    SetSurroundings(s);
    std::fprintf(results, "term %s\n", type ? type : "");
    for (int rep = 0; rep < reps; ++rep)
        for (int test = 27; test <= 33; ++test) {
            const std::vector<std::string> writes = WritesOf(test);
            size_t bytes = 0;
            for (const std::string& w : writes) bytes += w.size();
            // Turn about, so that neither always runs on a terminal just woken up.
            double program, baseline;
            if (rep % 2) {
                baseline = BaselineMs(writes);
                program = ProgramMs(test);
            } else {
                program = ProgramMs(test);
                baseline = BaselineMs(writes);
            }
            std::fprintf(results, "test %d %d %.6f %.6f %zu %zu\n", test, rep, program, baseline,
                         writes.size(), bytes);
            std::fflush(results);
        }
    term::Close();
    std::fprintf(results, "done\n");
    std::fclose(results);
    return 0;
}

// --- Around the terminal -------------------------------------------------------------

// Where the terminal and the program run. Given two processors or more (taskset), the
// terminal (tmux's server, screen) gets the first and the program the second, as a
// terminal emulator and the program it shows each have a core of their own on a desktop:
// left to the scheduler, a woken terminal often waits on the processor of the program
// that woke it, and the two take turns where they would run side by side. What is left
// (the display that reads screen's output, this process) runs on the rest, a third
// processor where there is one. One processor: all share it (the label says cpus=1).
std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

void RunOn(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

const std::vector<int> Cpus = AllowedCpus();
std::vector<int> TerminalCpus() { return Cpus.size() >= 2 ? std::vector<int>{Cpus[0]} : Cpus; }
int ProgramCpu() { return Cpus.size() >= 2 ? Cpus[1] : -1; }
std::vector<int> OtherCpus() {
    return Cpus.size() >= 3 ? std::vector<int>(Cpus.begin() + 2, Cpus.end()) : Cpus;
}

struct Figures {
    std::vector<double> program, baseline;
    size_t writes = 0, bytes = 0;
};
struct Outcome {
    std::string error;
    std::string type;
    std::map<int, Figures> tests;
};

int Reps() {
    const char* r = std::getenv("OUTPUT_TERMINAL_REPS");
    const int n = r ? std::atoi(r) : 7;
    return n > 0 ? n : 7;
}

std::string SelfPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Waits (bounded) for the child's last line, as long as `alive` says the terminal still
// runs; false when it does not come.
template <typename Alive>
bool WaitForDone(const std::string& file, int seconds, Alive alive) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int polls = 0; std::chrono::steady_clock::now() < until; ++polls) {
        std::ifstream in(file);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find("done\n") != std::string::npos || all.rfind("error", 0) == 0) return true;
        if (polls % 20 == 19 && !alive()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

Outcome Parse(const std::string& file) {
    Outcome o;
    std::ifstream in(file);
    std::string line;
    bool done = false;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        if (kind == "term") l >> o.type;
        if (kind == "error") o.error = line;
        if (kind == "done") done = true;
        if (kind != "test") continue;
        int test = 0, rep = 0;
        double program = 0, baseline = 0;
        l >> test >> rep >> program >> baseline;
        Figures& t = o.tests[test];
        l >> t.writes >> t.bytes;
        if (program <= 0 || baseline <= 0) {
            o.error = "no answer to the cursor-position report";
            continue;
        }
        t.program.push_back(program);
        t.baseline.push_back(baseline);
    }
    if (!done && o.error.empty()) o.error = "the run in the terminal did not finish";
    return o;
}

std::string TempFile(const char* what) {
    return std::string("/tmp/zemtova-perf-") + what + "-" + std::to_string(getpid());
}

Outcome InTmux() {
    const std::string file = TempFile("tmux"), socket = "zemtova-perf-" + std::to_string(getpid());
    std::remove(file.c_str());
    const std::string command = "exec '" + SelfPath() + "' --inner '" + file + "' " +
                                std::to_string(Reps()) + " " + std::to_string(ProgramCpu());
    const std::string start = "tmux -L " + socket +
                              " -f /dev/null new-session -d -x 80 -y 25 -s perf \"" + command +
                              "\" </dev/null >/dev/null 2>&1";
    RunOn(TerminalCpus());  // the server inherits it
    const bool started = std::system(start.c_str()) == 0;
    RunOn(OtherCpus());
    if (!started) return {"tmux did not start", "", {}};
    const std::string probe = "tmux -L " + socket + " has-session -t perf >/dev/null 2>&1";
    const bool finished = WaitForDone(file, 600, [&] { return std::system(probe.c_str()) == 0; });
    std::system(("tmux -L " + socket + " kill-server >/dev/null 2>&1").c_str());
    Outcome o = Parse(file);
    if (!finished && o.error.empty()) o.error = "time-out";
    std::remove(file.c_str());
    return o;
}

Outcome InScreen() {
    const std::string file = TempFile("screen"), rc = TempFile("screenrc");
    std::remove(file.c_str());
    {
        std::ofstream r(rc);
        r << "startup_message off\nhardstatus off\nvbell off\n";
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    const std::string self = SelfPath(), reps = std::to_string(Reps()),
                      cpu = std::to_string(ProgramCpu());
    const std::string session = "zemtova-perf-" + std::to_string(getpid());
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return {"no pseudo-terminal for screen", "", {}};
    if (pid == 0) {
        RunOn(TerminalCpus());
        setenv("TERM", "xterm-256color", 1);
        unsetenv("STY");
        execlp("screen", "screen", "-S", session.c_str(), "-c", rc.c_str(), self.c_str(), "--inner",
               file.c_str(), reps.c_str(), cpu.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The display of screen: takes everything it sends, answers nothing.
    std::atomic<bool> stop{false};
    std::thread display([&] {
        char buf[65536];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && read(master, buf, sizeof buf) <= 0) break;
        }
    });
    int status = 0;
    bool exited = false;
    const bool finished = WaitForDone(file, 600, [&] {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        return !exited;
    });
    if (!finished && !exited) kill(pid, SIGTERM);
    if (!exited) waitpid(pid, &status, 0);
    stop = true;
    display.join();
    close(master);
    Outcome o = Parse(file);
    if (!finished && o.error.empty()) o.error = "time-out";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) o.error = "screen is not installed";
    std::remove(file.c_str());
    std::remove(rc.c_str());
    return o;
}

const Outcome& Terminal(int which) {
    static std::map<int, Outcome> runs;
    auto it = runs.find(which);
    if (it == runs.end()) it = runs.emplace(which, which == 0 ? InTmux() : InScreen()).first;
    return it->second;
}

const char* const Names[] = {"tmux", "screen"};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_InTerminal(benchmark::State& state, int which, int test) {
    const Outcome& o = Terminal(which);
    const auto t = o.tests.find(test);
    if (!o.error.empty() || t == o.tests.end() || t->second.program.empty()) {
        state.SkipWithError((std::string(Names[which]) + ": " + o.error).c_str());
        return;
    }
    const Figures& f = t->second;
    // One repetition is one of the child's runs.
    static std::map<std::pair<int, int>, size_t> next;
    const size_t rep = next[{which, test}]++ % f.program.size();
    for (auto _ : state) state.SetIterationTime(f.program[rep] / 1000);
    state.counters["baseline_ms"] = f.baseline[rep];
    state.counters["ratio"] = f.program[rep] / f.baseline[rep];
    state.counters["writes"] = double(f.writes);
    state.counters["bytes"] = double(f.bytes);
    state.SetLabel(o.type + " cpus=" + std::to_string(std::min<size_t>(Cpus.size(), 3)));
}

void BM_ScreenOverTmux(benchmark::State& state, int test) {
    const Outcome &tmux = Terminal(0), &screen = Terminal(1);
    if (!tmux.error.empty() || !screen.error.empty() || !tmux.tests.count(test) ||
        !screen.tests.count(test)) {
        state.SkipWithError("a terminal did not run");
        return;
    }
    const Figures &a = tmux.tests.at(test), &b = screen.tests.at(test);
    const double program = Median(b.program) / Median(a.program);
    const double baseline = Median(b.baseline) / Median(a.baseline);
    for (auto _ : state) state.SetIterationTime(1e-6);
    state.counters["program"] = program;
    state.counters["baseline"] = baseline;
    state.counters["rel"] = program / baseline;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--inner") == 0)
        return Inner(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    const int reps = Reps();
    for (int which = 0; which < 2; ++which)
        for (int test = 27; test <= 33; ++test)
            benchmark::RegisterBenchmark(
                (std::string("Output/") + Names[which] + "/" + std::to_string(test)).c_str(),
                BM_InTerminal, which, test)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(reps)
                ->ComputeStatistics("min", Min)
                ->ComputeStatistics("max", Max)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
    for (int test = 27; test <= 33; ++test)
        benchmark::RegisterBenchmark(("ScreenOverTmux/" + std::to_string(test)).c_str(),
                                     BM_ScreenOverTmux, test)
            ->UseManualTime()
            ->Iterations(1);
    RunOn(OtherCpus());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
