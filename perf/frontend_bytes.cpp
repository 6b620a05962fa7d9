// Bytes the terminal front-end sends: a menu bar moving one entry (two rows of 30 cells
// change attribute) against a full redraw of the same menu screen. Runs the front-end
// on a pseudo-terminal with TERM=xterm-256color.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory.h"
#include "platform/terminal.h"
#include "tests/support/test_machine.h"

using namespace platform;

namespace {

int Master = -1;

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

size_t Drain() {
    size_t total = 0;
    char buf[8192];
    for (;;) {
        ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) break;
        total += size_t(n);
    }
    return total;
}

bool OpenOnce() {
    static bool opened = false;
    if (opened) return true;
    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &ws) != 0) return false;
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    testmachine::Boot();
    std::string error;
    if (!term::OpenOn(fdopen(dup(slave), "w"), fdopen(slave, "r"), "xterm-256color", &error)) {
        std::fprintf(stderr, "front-end: %s\n", error.c_str());
        return false;
    }
    std::atexit(term::Close);
    DrawMenuScreen();
    Bar(MenuTop + 2, 0x74);
    term::Present(true);
    Drain();
    opened = true;
    return true;
}

void BM_MenuBarMove(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    size_t bytes = 0;
    int from = MenuTop + 2, to = MenuTop + 3;
    for (auto _ : state) {
        Bar(from, 0x4F);
        Bar(to, 0x74);
        term::Present(true);
        bytes += Drain();
        std::swap(from, to);
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = 2 * BarWidth;
}
BENCHMARK(BM_MenuBarMove);

void BM_FullRedraw(benchmark::State& state) {
    if (!OpenOnce()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        term::Redraw();
        bytes += Drain();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = 80 * 25;
}
BENCHMARK(BM_FullRedraw);

}  // namespace

BENCHMARK_MAIN();
