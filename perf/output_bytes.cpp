// The seven BIOS and DOS output tests on the terminal front-end, on a pseudo-terminal
// with TERM=xterm-256color, read by a thread that takes everything at once (no terminal
// emulator: perf_output_terminals measures in real ones): the bytes the front-end sends
// and the time the test's work
// takes, beside the least a terminal needs for the same visible changes (the same
// characters, colours, cursor moves and scrolls written raw by a careful encoder), sent
// once in one write and once in one write per service call. And one full-screen scroll
// against a repaint of the screen.
//
// Counters: bytes (front-end), min_bytes and bytes_ratio; ms (the test's own exact span),
// raw_ms (the minimum in one write), raw_calls_ms (the minimum, one write per call),
// time_ratio (ms / raw_ms) and calls_ratio (ms / raw_calls_ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/output_tests.h"
#include "core/timing.h"
#include "perf/output_screen.h"
#include "perf/pty_terminal.h"
#include "perf/raw_terminal.h"
#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/clock.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_screen.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

using namespace platform;
using perf::DrawResultScreen;
using perf::RawTerminal;
using perf::RunTest;
using perf::Text;
using term::CellBuffer;

namespace {

using Clock = std::chrono::steady_clock;

int Master = -1, Slave = -1;
std::atomic<uint64_t> Received{0};
std::atomic<int64_t> LastDataNs{0};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The terminal side: takes everything as fast as it comes, and answers a
// cursor-position report as a terminal does.
void Reader() {
    // OUTPUT_BYTES_DUMP=file keeps everything the terminal side received.
    FILE* dump = std::getenv("OUTPUT_BYTES_DUMP")
                     ? std::fopen(std::getenv("OUTPUT_BYTES_DUMP"), "w")
                     : nullptr;
    perf::ReadAsTerminal(Master, [dump](const char* bytes, size_t n) {
        if (dump) {
            std::fwrite(bytes, 1, n, dump);
            std::fflush(dump);
        }
        Received += uint64_t(n);
        LastDataNs = NowNs();
    });
}

// Until nothing has arrived for 30 ms; the bytes received so far.
uint64_t Quiet() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (NowNs() - LastDataNs.load() < 30000000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Received.load();
}

// --- Running the tests ----------------------------------------------------------------

std::vector<CellBuffer> Frames;  // the screen after each service call of the timed work

void Record(bool) {
    if (!UnpacedOutput()) return;
    CellBuffer b;
    term::ReadVideoBuffer(b);
    if (Frames.empty() || b != Frames.back()) Frames.push_back(b);
}

bool Open() {
    static bool opened = false;
    if (opened) return true;
    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&Master, &Slave, nullptr, nullptr, &ws) != 0) return false;
    std::thread(Reader).detach();
    MachineConfig c = testmachine::TestConfig();
    c.ansiDriver = true;
    testmachine::BootScreen(c);
    std::string error;
    if (!term::OpenOn(fdopen(dup(Slave), "w"), fdopen(dup(Slave), "r"), "xterm-256color", &error)) {
        std::fprintf(stderr, "front-end: %s\n", error.c_str());
        return false;
    }
    std::atexit(term::Close);
    opened = true;
    return true;
}

// As on the host: nobody keeps a log of the calls.
void UseFrontEnd() {
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    s.serviceCalled = nullptr;
    SetSurroundings(s);
}

void UseRecorder() {
    Surroundings s = GetSurroundings();
    s.present = Record;
    s.drain = nullptr;
    s.serviceCalled = nullptr;
    SetSurroundings(s);
}

// The raw minimum of what the terminal must be sent, whole and per service call.
struct Minimum {
    std::string whole;
    std::vector<size_t> calls;  // where each call's part ends
};

Minimum RawMinimum(int test, const CellBuffer& start) {
    UseRecorder();
    Frames.clear();
    clock::UseVirtual(true);
    RunTest(test);
    RawTerminal raw;
    raw.stillBlanks = true;  // as the front-end sends these tests
    raw.shown = start;
    raw.Style(RawTerminal::StyleOfCell(start[0]));
    raw.out.clear();
    Minimum m;
    for (const CellBuffer& f : Frames) {
        raw.Show(f);
        m.calls.push_back(raw.out.size());
    }
    m.whole = raw.out;
    return m;
}

double WriteRaw(const std::string& bytes, const std::vector<size_t>* calls) {
    const auto from = Clock::now();
    size_t at = 0;
    auto writeUpTo = [&](size_t end) {
        while (at < end) {
            ssize_t n = write(Slave, bytes.data() + at, end - at);
            if (n > 0) at += size_t(n);
        }
    };
    if (calls) {
        for (size_t end : *calls) writeUpTo(end);
    } else {
        writeUpTo(bytes.size());
    }
    tcdrain(Slave);
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void BM_OutputTest(benchmark::State& state) {
    const int test = int(state.range(0));
    if (!Open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    double bytes = 0, minBytes = 0, ms = 0, rawMs = 0, callsMs = 0;
    int runs = 0;
    for (auto _ : state) {
        DrawResultScreen();
        CellBuffer start;
        term::ReadVideoBuffer(start);
        const Minimum m = RawMinimum(test, start);

        UseFrontEnd();
        clock::UseVirtual(false);
        term::Redraw();
        Quiet();
        uint64_t before = Received.load();
        const core::TestResult r = RunTest(test);
        // Hundredths of a second to ms; nothing for a test that timed nothing.
        const double took = core::HasPrecise(r.precise) ? r.precise * 10 : 0;
        bytes += double(Quiet() - before);
        ms += took;
        state.SetIterationTime(took / 1000);

        term::Redraw();
        Quiet();
        before = Received.load();
        rawMs += WriteRaw(m.whole, nullptr);
        minBytes += double(Quiet() - before);
        callsMs += WriteRaw(m.whole, &m.calls);
        Quiet();
        ++runs;
    }
    state.counters["bytes"] = bytes / runs;
    state.counters["min_bytes"] = minBytes / runs;
    state.counters["bytes_ratio"] = bytes / minBytes;
    state.counters["ms"] = ms / runs;
    state.counters["raw_ms"] = rawMs / runs;
    state.counters["raw_calls_ms"] = callsMs / runs;
    state.counters["time_ratio"] = ms / rawMs;
    state.counters["calls_ratio"] = ms / callsMs;
}
BENCHMARK(BM_OutputTest)
    ->DenseRange(27, 33)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// 25 different lines, then one BIOS scroll of the whole screen, sent at once.
void DistinctLines() {
    DrawResultScreen();
    for (int r = 1; r < 24; ++r) {
        char line[8];
        std::snprintf(line, sizeof line, "%02d", r);
        Text(70, r, line, 0x1F);
    }
}

void BM_FullScreenScroll(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    UseFrontEnd();
    uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DistinctLines();
        term::Redraw();
        Quiet();
        const uint64_t before = Received.load();
        state.ResumeTiming();
        BeginUnpacedOutput();
        bios::ScrollUp(1, 0x1E, 0, 0, 24, 79);
        EndUnpacedOutput();
        state.PauseTiming();
        bytes += Quiet() - before;
        state.ResumeTiming();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullScreenScroll)->Iterations(20);

void BM_Repaint(benchmark::State& state) {
    if (!Open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    UseFrontEnd();
    DistinctLines();
    uint64_t bytes = 0;
    for (auto _ : state) {
        const uint64_t before = Received.load();
        term::Redraw();
        state.PauseTiming();
        bytes += Quiet() - before;
        state.ResumeTiming();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Repaint)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
