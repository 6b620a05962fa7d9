// The seven BIOS and DOS output tests in real terminals, tmux and GNU screen, on both
// ways the program runs them: the full-screen program (start-up, title pages, the run
// menu's "Run BIOS/DOS Benchmarks", keyed in by a script) and the run without it
// (`--run output --terminal tty`: the group measured on the controlling terminal). Each
// test's time is its exact span as the test itself measures it, set against a raw
// baseline that writes the very bytes the program wrote in that run's timed work, in the
// same writes, from the same screen, and then makes the same round trip (drain, a
// cursor-position report asked and answered). So program / baseline is what the program
// adds to the terminal's own work, and headless / full screen says whether the two ways
// do the same work.
//
// The measuring runs in a child of this program inside the terminal: tmux in a detached
// 80 x 25 session, screen attached to a pseudo-terminal of 80 x 25 that this program
// reads. The child runs both ways REPS times (OUTPUT_TERMINAL_REPS, 7 by default), in
// turn (each goes first every other time), each as: the group once, with its writes
// kept, then the baseline of each test, and hands the figures back in a file.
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
// Per terminal, way and test: the program's time (manual time), baseline_ms and ratio,
// with min, median and max over the repetitions. HeadlessOverFull/<terminal>/<test>: the
// medians of the run without the full screen over those of the full-screen program, for
// the program and for the baseline. ScreenOverTmux/<way>/<test>: screen's median over
// tmux's. A table of the medians follows on standard output, with the load average.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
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
#include <tuple>
#include <vector>

#include "app/headless_run.h"
#include "app/program.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_reference.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"

using namespace platform;

namespace {

// --- The writes of the program -----------------------------------------------------

// While set, every write to the terminal the child runs in (whichever descriptor the
// program opened it on) is kept, one entry per write, in storage made beforehand, so
// that keeping it costs the program next to nothing.
std::atomic<bool> Recording{false};
dev_t Pane = 0;             // the terminal's device
signed char FdIsPane[256];  // per descriptor: 0 not looked at yet, 1 the terminal, -1 not
std::string Kept;           // the bytes of all writes kept
std::vector<std::pair<size_t, size_t>> KeptWrites;  // where each starts in Kept, its length
int KeptFd = -1;                                    // the descriptor they went to

void StartRecording() {
    std::memset(FdIsPane, 0, sizeof FdIsPane);
    Kept.clear();
    KeptWrites.clear();
    Kept.reserve(size_t(64) << 20);
    KeptWrites.reserve(size_t(1) << 20);
    KeptFd = -1;
    Recording = true;
}

void Keep(int fd, const void* buf, size_t n) {
    if (fd < 0 || fd >= int(sizeof FdIsPane)) return;
    if (FdIsPane[fd] == 0) {
        struct stat st {};
        // The controlling terminal opened as /dev/tty is that device, not the pane's.
        const bool pane = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) &&
                          (st.st_rdev == Pane || st.st_rdev == makedev(5, 0));
        FdIsPane[fd] = pane ? 1 : -1;
    }
    if (FdIsPane[fd] < 0) return;
    KeptFd = fd;
    KeptWrites.emplace_back(Kept.size(), n);
    Kept.append(static_cast<const char*>(buf), n);
}

}  // namespace

// Every write(2) of the process comes through here (the executable's definition wins
// over the C library's): passed on unchanged, and kept while recording.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (Recording.load(std::memory_order_relaxed)) Keep(fd, buf, n);
    return syscall(SYS_write, fd, buf, n);
}

namespace {

constexpr char Report[] = "\x1b[6n";
constexpr int FirstTest = 27, LastTest = 33;
const char* const Ways[] = {"full", "headless"};

// What one test did in a run of its group.
struct Measured {
    double programMs = 0;         // 0: nothing timed
    size_t from = 0, to = 0;      // its writes among those kept
    std::vector<uint8_t> screen;  // the video buffer when it began
};
Measured Tests[LastTest + 1];

// Each output test as the program measures it; around it, where its writes start and
// end among those kept, and the screen it starts from.
core::TestResult Noted(int test) {
    Measured& m = Tests[test];
    m.screen.resize(4000);
    mem::CopyOut(0xB800, 0, m.screen.data(), m.screen.size());
    m.from = KeptWrites.size();
    const bench::TestOperation& op = bench::DispatchTable()[test];
    const core::TestResult r = op.run(op.argument);
    m.to = KeptWrites.size();
    m.programMs = core::HasPrecise(r.precise) ? r.precise * 10 : 0;  // hundredths of a second
    return r;
}

// The writes of a test's timed work: those between the report asked for before it
// starts and the one that ends it.
std::vector<std::string> WorkOf(const Measured& m) {
    std::vector<std::string> work;
    int reports = 0;
    for (size_t i = m.from; i < m.to; ++i) {
        const std::string w = Kept.substr(KeptWrites[i].first, KeptWrites[i].second);
        if (w == Report) {
            if (++reports == 2) return work;
        } else if (reports == 1) {
            work.push_back(w);
        }
    }
    return {};
}

// The report's answer, ESC [ row ; column R, read straight from the terminal.
bool ReadReport(int fd) {
    std::string got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, size_t(n));
        if (got.find('R') != std::string::npos) return true;
    }
}

// The writes timed as the test times its work, from the screen the test started from,
// in a tick-timed run, which starts on a tick edge after waiting for it, so that the
// terminal has been left alone as long before the first write as it is before the test's.
double BaselineMs(const Measured& m, const std::vector<std::string>& writes, int fd) {
    mem::CopyIn(0xB800, 0, m.screen.data(), m.screen.size());
    term::Redraw();
    term::DrainOutput();
    bool answered = false;
    uint64_t spanNs = 0;
    core::TickTimedRun(
        [&] {
            for (const std::string& w : writes) {
                size_t at = 0;
                while (at < w.size()) {
                    const ssize_t n = syscall(SYS_write, fd, w.data() + at, w.size() - at);
                    if (n > 0) at += size_t(n);
                }
            }
            tcdrain(fd);
            syscall(SYS_write, fd, Report, sizeof Report - 1);
            answered = ReadReport(fd);
        },
        &spanNs);
    return answered ? double(spanNs) / 1e6 : -1;
}

// The machine the group runs on, booted after the terminal is open as the program boots
// it: the test machine on the host's clock, whose output tests note what they do and
// whose screen and drain go to the terminal. Keys come from the script.
void BootMachine() {
    MachineConfig c = testmachine::TestConfig();
    c.ansiDriver = true;
    testmachine::Measures noted;
    for (int t = FirstTest; t <= LastTest; ++t) noted.push_back({t, {Noted, t}});
    testmachine::Boot(c, noted);
    clock::UseVirtual(false);
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    s.serviceCalled = nullptr;
    SetSurroundings(s);
}

// One way's run of the BIOS and DOS group, then the baseline of each test; a line per
// test into `results`. False with the reason written there when the terminal would not
// open.
bool RunWay(int way, int rep, std::FILE* results) {
    std::string error;
    // As the program opens it: the full-screen program on its standard streams, the run
    // without it (--terminal tty) on the controlling terminal.
    const bool opened = way == 0 ? term::Open(&error) : term::OpenControllingTerminal(&error);
    if (!opened) {
        std::fprintf(results, "error %s\n", error.c_str());
        return false;
    }
    BootMachine();
    for (Measured& m : Tests) m = Measured{};
    StartRecording();
    if (way == 0) {
        // Title pages, "Run Benchmark Tests", "Run BIOS/DOS Benchmarks"; the results then
        // wait for a key, where the script ends.
        testmachine::Keys({key::Space, key::Space, key::Enter, key::Digit(4), key::Enter});
        testmachine::Run([] { app::RunProgram(); });
    } else {
        app::MeasureGroups(testmachine::ThisRun(), core::GroupBiosDos, true, nullptr);
    }
    Recording = false;
    const int fd = KeptFd;
    for (int t = FirstTest; t <= LastTest; ++t) {
        const std::vector<std::string> writes = WorkOf(Tests[t]);
        size_t bytes = 0;
        for (const std::string& w : writes) bytes += w.size();
        const double baseline = writes.empty() || fd < 0 ? -1 : BaselineMs(Tests[t], writes, fd);
        std::fprintf(results, "test %s %d %d %.6f %.6f %zu %zu\n", Ways[way], t, rep,
                     Tests[t].programMs, baseline, writes.size(), bytes);
    }
    std::fflush(results);
    if (way == 0) {
        term::Close();
    } else {
        term::CloseRunTerminal();
    }
    return true;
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
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) != 0) return 1;
    Pane = st.st_rdev;
    const char* type = std::getenv("TERM");
    std::fprintf(results, "term %s\n", type ? type : "");
    for (int rep = 0; rep < reps; ++rep)
        for (int i = 0; i < 2; ++i)
            if (!RunWay((i + rep) % 2, rep, results)) {
                std::fclose(results);
                return 1;
            }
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
    std::map<std::pair<int, int>, Figures> tests;  // by way and test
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
        std::string way;
        int test = 0, rep = 0;
        double program = 0, baseline = 0;
        l >> way >> test >> rep >> program >> baseline;
        Figures& t = o.tests[{way == Ways[0] ? 0 : 1, test}];
        l >> t.writes >> t.bytes;
        if (program <= 0 || baseline <= 0) {
            o.error = "a test timed nothing, or no answer to the cursor-position report";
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
    const std::string command = "exec env LC_ALL=C.UTF-8 '" + SelfPath() + "' --inner '" + file +
                                "' " + std::to_string(Reps()) + " " + std::to_string(ProgramCpu());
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
        setenv("LC_ALL", "C.UTF-8", 1);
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

// The figures of a way and test in a terminal; null (the reason in `why`) without them.
const Figures* FiguresOf(int which, int way, int test, std::string* why) {
    const Outcome& o = Terminal(which);
    const auto t = o.tests.find({way, test});
    if (o.error.empty() && t != o.tests.end() && !t->second.program.empty()) return &t->second;
    *why = std::string(Names[which]) + ": " + (o.error.empty() ? "no figures" : o.error);
    return nullptr;
}

void BM_InTerminal(benchmark::State& state, int which, int way, int test) {
    std::string why;
    const Figures* f = FiguresOf(which, way, test, &why);
    if (!f) {
        state.SkipWithError(why.c_str());
        return;
    }
    // One repetition is one of the child's runs.
    static std::map<std::tuple<int, int, int>, size_t> next;
    const size_t rep = next[{which, way, test}]++ % f->program.size();
    for (auto _ : state) state.SetIterationTime(f->program[rep] / 1000);
    state.counters["baseline_ms"] = f->baseline[rep];
    state.counters["ratio"] = f->program[rep] / f->baseline[rep];
    state.counters["writes"] = double(f->writes);
    state.counters["bytes"] = double(f->bytes);
    state.SetLabel(Terminal(which).type +
                   " cpus=" + std::to_string(std::min<size_t>(Cpus.size(), 3)));
}

// Medians of `b` over medians of `a`: for the program, for the baseline, and the one
// over the other.
void Compare(benchmark::State& state, const Figures* a, const Figures* b, const std::string& why) {
    if (!a || !b) {
        state.SkipWithError(why.c_str());
        return;
    }
    const double program = Median(b->program) / Median(a->program);
    const double baseline = Median(b->baseline) / Median(a->baseline);
    for (auto _ : state) state.SetIterationTime(1e-6);
    state.counters["program"] = program;
    state.counters["baseline"] = baseline;
    state.counters["rel"] = program / baseline;
}

void BM_HeadlessOverFull(benchmark::State& state, int which, int test) {
    std::string why;
    const Figures* full = FiguresOf(which, 0, test, &why);
    const Figures* headless = full ? FiguresOf(which, 1, test, &why) : nullptr;
    Compare(state, full, headless, why);
}

void BM_ScreenOverTmux(benchmark::State& state, int way, int test) {
    std::string why;
    const Figures* tmux = FiguresOf(0, way, test, &why);
    const Figures* screen = tmux ? FiguresOf(1, way, test, &why) : nullptr;
    Compare(state, tmux, screen, why);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The medians side by side: per terminal and test, each way's time and its ratio to the
// baseline, and the run without the full screen over the full-screen program.
void PrintTable(int reps) {
    double load[3] = {};
    const int loads = getloadavg(load, 3);
    std::printf("\nMedians of %d runs; ratio: program / the same writes replayed", reps);
    if (loads == 3) std::printf("; load average %.2f %.2f %.2f", load[0], load[1], load[2]);
    std::printf("\n%-7s %4s %11s %6s %11s %6s %14s %8s\n", "", "test", "full ms", "ratio",
                "headless ms", "ratio", "headless/full", "bytes");
    for (int which = 0; which < 2; ++which)
        for (int test = FirstTest; test <= LastTest; ++test) {
            std::string why;
            const Figures* full = FiguresOf(which, 0, test, &why);
            const Figures* headless = full ? FiguresOf(which, 1, test, &why) : nullptr;
            if (!headless) {
                std::printf("%-7s %4d %s\n", Names[which], test, why.c_str());
                continue;
            }
            const double f = Median(full->program), h = Median(headless->program);
            std::vector<double> fr, hr;
            for (size_t i = 0; i < full->program.size(); ++i)
                fr.push_back(full->program[i] / full->baseline[i]);
            for (size_t i = 0; i < headless->program.size(); ++i)
                hr.push_back(headless->program[i] / headless->baseline[i]);
            const std::string bytes =
                full->bytes == headless->bytes
                    ? std::to_string(full->bytes)
                    : std::to_string(full->bytes) + "/" + std::to_string(headless->bytes);
            std::printf("%-7s %4d %11.3f %6.2f %11.3f %6.2f %14.3f %8s\n", Names[which], test, f,
                        Median(fr), h, Median(hr), h / f, bytes.c_str());
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--inner") == 0) {
        // The locale the child was started in, as the program takes it.
        std::setlocale(LC_ALL, "");
        return Inner(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    const int reps = Reps();
    for (int which = 0; which < 2; ++which)
        for (int way = 0; way < 2; ++way)
            for (int test = FirstTest; test <= LastTest; ++test)
                benchmark::RegisterBenchmark((std::string("Output/") + Names[which] + "/" +
                                              Ways[way] + "/" + std::to_string(test))
                                                 .c_str(),
                                             BM_InTerminal, which, way, test)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Repetitions(reps)
                    ->ComputeStatistics("min", Min)
                    ->ComputeStatistics("max", Max)
                    ->ReportAggregatesOnly(true)
                    ->Unit(benchmark::kMillisecond);
    for (int which = 0; which < 2; ++which)
        for (int test = FirstTest; test <= LastTest; ++test)
            benchmark::RegisterBenchmark(
                (std::string("HeadlessOverFull/") + Names[which] + "/" + std::to_string(test))
                    .c_str(),
                BM_HeadlessOverFull, which, test)
                ->UseManualTime()
                ->Iterations(1);
    for (int way = 0; way < 2; ++way)
        for (int test = FirstTest; test <= LastTest; ++test)
            benchmark::RegisterBenchmark(
                (std::string("ScreenOverTmux/") + Ways[way] + "/" + std::to_string(test)).c_str(),
                BM_ScreenOverTmux, way, test)
                ->UseManualTime()
                ->Iterations(1);
    RunOn(OtherCpus());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable(reps);
    return 0;
}
