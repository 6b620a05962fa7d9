// Bytes the terminal front-end sends, on a pseudo-terminal with TERM=xterm-256color.
//
// The program's own screens, as a user steps through them (the real program from start-
// up on, its keys from a script): each step is what the terminal was sent between two
// waits for a key, beside the least a terminal needs to change what it showed at the
// first wait into what the program shows at the second (perf/raw_terminal.h): a menu
// bar moving one entry, a result screen opened again from the run menu, a help page
// opened over the run menu, and in the comparison of two stored computers one full
// result screen after another. Counters: bytes, min_bytes, ratio (bytes / min_bytes)
// and cells (the cells that changed).
//
// And the drawing alone: a menu bar moving one entry (two rows of 30 cells change
// attribute) against a full redraw of the same menu screen (Ctrl-L), with the same
// counters; the least for the redraw draws every cell from a screen it knows nothing of.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "perf/pty_terminal.h"
#include "perf/raw_terminal.h"
#include "platform/bios/key_codes.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_screen.h"
#include "platform/terminal/terminal.h"
#include "results/comparison.h"
#include "tests/support/test_machine.h"

using namespace platform;
using perf::CellBuffer;
using perf::RawTerminal;

namespace {

int Master = -1;
std::atomic<uint64_t> Received{0};
std::atomic<int64_t> LastDataNs{0};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The terminal side: takes everything, and answers a cursor-position report.
void Reader() {
    perf::ReadAsTerminal(Master, [](const char*, size_t n) {
        Received += uint64_t(n);
        LastDataNs = NowNs();
    });
}

// Everything received, once nothing more has come for 30 ms.
uint64_t Quiet() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (NowNs() - LastDataNs.load() < 30000000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Received.load();
}

bool OpenOnce() {
    static bool opened = false, failed = false;
    if (opened || failed) return opened;
    failed = true;
    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &ws) != 0) return false;
    std::thread(Reader).detach();
    testmachine::Boot();
    std::string error;
    if (!term::OpenOn(fdopen(dup(slave), "w"), fdopen(slave, "r"), "xterm-256color", &error)) {
        std::fprintf(stderr, "front-end: %s\n", error.c_str());
        return false;
    }
    std::atexit(term::Close);
    opened = true;
    failed = false;
    return true;
}

// --- The program's screens ------------------------------------------------------------

struct Step {
    uint64_t bytes = 0;
    size_t minBytes = 0;
    int cells = 0;
};

struct EndOfScript {};

std::vector<uint16_t> Script;
size_t NextKey = 0;
CellBuffer AtLastWait;
uint64_t ReceivedAtLastWait = 0;
std::vector<Step> Steps;  // one per wait, from the second on

void ScreenNow(CellBuffer& cells) { term::ReadVideoBuffer(cells); }

// The least a terminal needs to change what it shows from `from` to `to`, its
// attributes those of the first cell.
size_t LeastBytes(const CellBuffer& from, const CellBuffer& to) {
    RawTerminal raw;
    raw.shown = from;
    raw.Style(RawTerminal::StyleOfCell(from[0]));
    raw.out.clear();
    raw.Show(to);
    return raw.out.size();
}

// A wait for a key: what was sent since the last one, against the least it needed.
uint16_t ScriptKey() {
    const uint64_t received = Quiet();
    CellBuffer now;
    ScreenNow(now);
    if (NextKey > 0) {
        Step s;
        s.bytes = received - ReceivedAtLastWait;
        s.minBytes = LeastBytes(AtLastWait, now);
        for (size_t i = 0; i < now.size(); ++i) s.cells += now[i] != AtLastWait[i];
        Steps.push_back(s);
    }
    // FRONTEND_BYTES_STEPS=1 shows the screen at every wait, to check
    // that the script still walks the screens it is meant to.
    if (std::getenv("FRONTEND_BYTES_STEPS"))
        std::fprintf(stderr, "wait %zu:\n%s\n", NextKey, testmachine::ScreenDump().c_str());
    AtLastWait = now;
    ReceivedAtLastWait = received;
    if (NextKey >= Script.size()) throw EndOfScript{};
    return Script[NextKey++];
}

bool NoKeyWaiting(uint16_t*) { return false; }

// A result file of two computers with a value for every test.
std::string TwoEntries() {
    std::string file = std::string("ZEMTOVA v 1.3\x1a") + std::string(6, '\0');
    for (int e = 0; e < 2; ++e) {
        std::string name = e ? "Second Box" : "First Box";
        name.resize(30, '\0');
        file += name;
        for (uint16_t w : {uint16_t(3), uint16_t(3), uint16_t(0xFC)})
            file += {char(w & 0xFF), char(w >> 8)};
        for (int t = 0; t < 34; ++t) {
            const uint32_t v = uint32_t(1000 + 37 * t + 500 * e);
            for (int b = 0; b < 4; ++b) file += char(v >> (8 * b));
        }
    }
    return file;
}

// The steps of a session: start-up (the title pages), then `rest` with the keys of the
// script. Runs once per session. The machine has the expanded memory manager the program
// loads on the host, so that every processor and memory test has a result once measured
// (a test that cannot run is tried again at every view, its "Testing" line shown).
template <typename Rest>
std::vector<Step> RunSession(std::vector<uint16_t> keys, Rest rest) {
    Script = std::move(keys);
    NextKey = 0;
    Steps.clear();
    platform::MachineConfig config = testmachine::TestConfig();
    config.ems.installed = true;
    testmachine::BootScreen(config);
    testmachine::CopyHelpFiles();
    testmachine::WriteFile("TESTRESU.LTS", TwoEntries());
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    s.readKey = ScriptKey;
    s.peekKey = NoKeyWaiting;
    s.typedAhead = nullptr;
    s.serviceCalled = nullptr;
    SetSurroundings(s);
    term::Redraw();
    Quiet();
    try {
        app::StartUp(testmachine::Session());
        rest();
    } catch (const EndOfScript&) {
    }
    return Steps;
}

// The menus: step i leads from wait i to wait i + 1. Waits: 0 title, 1 notice, 2 main
// menu (bar down), 3 (up), 4 (run benchmarks), 5 run menu (bar down), 6 (processor and
// memory), 7 its result screen, measured, 8 run menu over it (view the same results),
// 9 the result screen, 10 run menu (help), 11 help page.
enum : int { MenuStep = 2, ViewedResultScreen = 8, HelpPage = 10 };
const std::vector<Step>& MenuSession() {
    using namespace platform::keys;
    static const std::vector<Step> steps =
        RunSession({Space, Space, Down, Up, Enter, Down, Enter, Space, Enter, Space, F1, Esc},
                   [] { app::MainMenuLoop(testmachine::Session()); });
    return steps;
}

// Two stored computers compared: waits 0 title, 1 notice, 2 the processor and memory
// screen, 3 the fixed-disk screen, 4 the BIOS and DOS screen.
enum : int { NextResultScreen = 2 };
const std::vector<Step>& CompareSession() {
    using namespace platform::keys;
    static const std::vector<Step> steps = RunSession({Space, Space, Down, Down, Esc}, [] {
        results::CompareView(testmachine::Table(), testmachine::Choices(),
                             results::ComparisonMode::TwoEntries, 0, 1);
    });
    return steps;
}

void Counters(benchmark::State& state, double bytes, size_t minBytes, int cells) {
    state.counters["bytes"] = bytes;
    state.counters["min_bytes"] = double(minBytes);
    state.counters["ratio"] = bytes / double(minBytes);
    state.counters["cells"] = cells;
}

void Report(benchmark::State& state, const std::vector<Step>& steps) {
    const size_t at = size_t(state.range(0));
    if (at >= steps.size()) {
        state.SkipWithError("the session did not get that far");
        return;
    }
    const Step& s = steps[at];
    for (auto _ : state) benchmark::DoNotOptimize(s.bytes);
    Counters(state, double(s.bytes), s.minBytes, s.cells);
}

void BM_MenuSession(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Report(state, MenuSession());
}
BENCHMARK(BM_MenuSession)
    ->ArgName("step")
    ->Arg(MenuStep)
    ->Arg(ViewedResultScreen)
    ->Arg(HelpPage)
    ->Iterations(1);

void BM_CompareSession(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Report(state, CompareSession());
}
BENCHMARK(BM_CompareSession)->ArgName("step")->Arg(NextResultScreen)->Iterations(1);

// --- Drawing alone --------------------------------------------------------------------

constexpr int MenuLeft = 20, MenuRight = 57, MenuTop = 8, MenuBottom = 16;
constexpr int BarLeft = 21, BarWidth = 30;

void Put(int col, int row, uint8_t ch, uint8_t attr) {
    mem::WriteWord(0xB800, uint16_t(2 * (row * 80 + col)), uint16_t(attr << 8 | ch));
}

void Text(int col, int row, const char* s, uint8_t attr) {
    for (; *s; ++s) Put(col++, row, uint8_t(*s), attr);
}

void Frame(int x1, int y1, int x2, int y2, uint8_t attr) {
    for (int c = x1; c <= x2; ++c) {
        Put(c, y1, 0xCD, attr);
        Put(c, y2, 0xCD, attr);
    }
    for (int r = y1; r <= y2; ++r) {
        Put(x1, r, 0xBA, attr);
        Put(x2, r, 0xBA, attr);
    }
    Put(x1, y1, 0xC9, attr);
    Put(x2, y1, 0xBB, attr);
    Put(x1, y2, 0xC8, attr);
    Put(x2, y2, 0xBC, attr);
}

// A notice page with the main menu open over it, as the program shows it.
void DrawMenuScreen() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) Put(c, r, ' ', 0x1F);
    Frame(0, 0, 79, 24, 0x1F);
    Text(31, 0, "\xB5ZEMTOVA V 1.3\xC6", 0x1F);
    Text(3, 2, "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:", 0x1F);
    Text(3, 4, "1) Remove all excessive memory resident programs! (For example such a", 0x1F);
    Text(3, 5, "   little thing as a MSCDEX (CDROM driver) brings system performance down!)", 0x1F);
    for (int r = MenuTop; r <= MenuBottom; ++r)
        for (int c = MenuLeft; c <= MenuRight; ++c) Put(c, r, ' ', 0x47);
    Frame(MenuLeft, MenuTop, MenuRight, MenuBottom, 0x47);
    Text(24, MenuTop, "\xB5Main Menu - Select Function\xC6", 0x4F);
    const char* entries[] = {"Run Benchmark Tests", "Hardware Information", "Result Functions",
                             "Exit Program"};
    for (int i = 0; i < 4; ++i) Text(24, MenuTop + 2 + i, entries[i], 0x4F);
    Text(24, MenuTop + 7, "Use \x18 \x19 \x1B \x1A ESC ENTER", 0x47);
}

void Bar(int row, uint8_t attr) {
    for (int c = BarLeft; c < BarLeft + BarWidth; ++c) {
        uint16_t off = uint16_t(2 * (row * 80 + c) + 1);
        mem::WriteByte(0xB800, off, attr);
    }
}

void ShowMenuScreen() {
    static bool drawn = false;
    if (drawn) return;
    drawn = true;
    testmachine::Boot();
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    SetSurroundings(s);
    DrawMenuScreen();
    Bar(MenuTop + 2, 0x74);
    term::Present(true);
    Quiet();
}

void BM_MenuBarMove(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ShowMenuScreen();
    CellBuffer before, after;
    ScreenNow(before);
    Bar(MenuTop + 2, 0x4F);
    Bar(MenuTop + 3, 0x74);
    ScreenNow(after);
    Bar(MenuTop + 3, 0x4F);
    Bar(MenuTop + 2, 0x74);
    uint64_t bytes = 0;
    int from = MenuTop + 2, to = MenuTop + 3;
    for (auto _ : state) {
        const uint64_t before = Quiet();
        Bar(from, 0x4F);
        Bar(to, 0x74);
        term::Present(true);
        state.PauseTiming();
        bytes += Quiet() - before;
        state.ResumeTiming();
        std::swap(from, to);
    }
    Counters(state, double(bytes) / double(state.iterations()), LeastBytes(before, after),
             2 * BarWidth);
}
BENCHMARK(BM_MenuBarMove)->Iterations(20);

void BM_FullRedraw(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ShowMenuScreen();
    uint64_t bytes = 0;
    for (auto _ : state) {
        const uint64_t before = Quiet();
        term::Redraw();
        state.PauseTiming();
        bytes += Quiet() - before;
        state.ResumeTiming();
    }
    CellBuffer screen, unknown;
    ScreenNow(screen);
    unknown.fill(0xFFFF);  // matches no cell
    RawTerminal raw;
    raw.shown = unknown;
    raw.Show(screen);
    Counters(state, double(bytes) / double(state.iterations()), raw.out.size(), 80 * 25);
}
BENCHMARK(BM_FullRedraw)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
