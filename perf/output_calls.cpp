// The program's own work per service call in the seven BIOS and DOS output tests, to be
// counted in instructions under callgrind: the tests run through the terminal front-end
// on a pseudo-terminal, whose other side a thread reads as fast as it comes (answering
// the cursor-position report), so that no terminal's time is in the figures. Only the
// tests' timed work (and the drain that ends it) is counted, not the wait for the tick
// edge before it:
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedOutput*lambda*'
//       --callgrind-out-file=calls.out build/perf_output_calls 29
//   callgrind_annotate calls.out | head
//
// The total over the service calls the program prints is the figure per call. Each
// test is best counted in a run of its own (the arguments: test numbers, 27-33; none:
// all). TERM gives the terminal type (xterm-256color when unset), whose sequences the
// front-end writes. Without valgrind it prints the calls and the tests' times.
// OUTPUT_CALLS_WRITES=file keeps every write of the front-end during the tests, each as
// its length (a decimal line) and its bytes: two builds that send the same bytes in the
// same writes leave the same file.
#include <pty.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/output_tests.h"
#include "core/timing.h"
#include "perf/output_screen.h"
#include "perf/pty_terminal.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"

using namespace platform;

namespace {

int Master = -1, Slave = -1;
std::FILE* Writes = nullptr;  // OUTPUT_CALLS_WRITES, while the tests run

}  // namespace

// Every write(2) of the process comes through here (the executable's definition wins
// over the C library's): passed on unchanged, and kept where asked for.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (Writes && fd != Master) {
        std::fprintf(Writes, "%zu\n", n);
        std::fwrite(buf, 1, n, Writes);
    }
    return syscall(SYS_write, fd, buf, n);
}

namespace {

void Reader() {
    perf::ReadAsTerminal(Master, [](const char*, size_t) {});
}

// The program's service calls in a test's timed work (the BIOS calls the DOS console
// and the ANSI driver make on their way are part of the call that made them).
long CallsOf(int test) {
    switch (test) {
        case 27:
        case 28: return 256;
        case 29: return 5L * 26 * 80 * 2;
        case 30:
        case 31: return 10000 + 1;  // and the cursor set at the start
        case 32: return 5L * (1999 + 1);
        default: break;
    }
    // Per drawn cell of the logo: the cursor move (DOS string output) and the teletype.
    long calls = 0;
    for (int step = 0; step <= 99; ++step) {
        int column = step, k = bench::AnsiLogoColumns - 1;
        if (step > 80) {
            column = 80;
            k = std::max(93 - step, 0);
        }
        for (; k >= 0 && column > 0; --k, --column)
            for (int r = 0; r < bench::AnsiLogoRows; ++r)
                calls += bench::AnsiLogo[r][k] == bench::AnsiLogoSkip ? 0 : 2;
    }
    return calls;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&Master, &Slave, nullptr, nullptr, &ws) != 0) {
        std::perror("openpty");
        return 1;
    }
    std::thread(Reader).detach();
    MachineConfig c = testmachine::TestConfig();
    c.ansiDriver = true;
    testmachine::BootScreen(c);
    clock::UseVirtual(false);
    const char* type = std::getenv("TERM");
    if (!type || !*type || std::string(type) == "dumb") type = "xterm-256color";
    std::string error;
    if (!term::OpenOn(fdopen(dup(Slave), "w"), fdopen(dup(Slave), "r"), type, &error)) {
        std::fprintf(stderr, "front-end: %s\n", error.c_str());
        return 1;
    }
    Surroundings s = GetSurroundings();
    s.present = term::Present;
    s.drain = term::DrainOutput;
    s.serviceCalled = nullptr;  // as on the host: nobody keeps a log of the calls
    SetSurroundings(s);
    int tests[7] = {27, 28, 29, 30, 31, 32, 33};
    int count = 7;
    if (argc > 1) {
        count = 0;
        for (int i = 1; i < argc && count < 7; ++i) tests[count++] = std::atoi(argv[i]);
    }
    long calls = 0;
    std::FILE* writes = std::getenv("OUTPUT_CALLS_WRITES")
                            ? std::fopen(std::getenv("OUTPUT_CALLS_WRITES"), "w")
                            : nullptr;
    for (int i = 0; i < count; ++i) {
        perf::DrawResultScreen();
        term::Redraw();
        term::DrainOutput();
        Writes = writes;
        const core::TestResult r = perf::RunTest(tests[i]);
        Writes = nullptr;
        calls += CallsOf(tests[i]);
        std::printf("test %d: %ld service calls, %.3f ms\n", tests[i], CallsOf(tests[i]),
                    core::HasPrecise(r.precise) ? r.precise * 10 : 0.0);
    }
    std::printf("service calls: %ld\n", calls);
    if (writes) std::fclose(writes);
    term::Close();
    return 0;
}
