// The screen-output tests do the same work in the full-screen program and in the run
// without it: on a terminal that keeps everything it is sent, each test's timed work sends
// the very same bytes on both ways, so that their figures compare.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "app/headless_run.h"
#include "app/program.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "platform/board/machine.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;

namespace {

constexpr char Report[] = "\x1b[6n";
// What the test itself writes around each output test: its number, and its end.
std::string Mark(int test) { return "\x1b]zemtova-test;" + std::to_string(test) + "\x07"; }

// A pseudo-terminal whose far side keeps every byte and answers cursor-position reports.
struct Recorder {
    int master = -1, mark = -1;
    std::FILE *out = nullptr, *in = nullptr;
    std::thread reader;
    std::mutex lock;
    std::string received;

    bool Open() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
        mark = dup(slave);
        out = fdopen(dup(slave), "w");
        in = fdopen(slave, "r");
        reader = std::thread([this] {
            char buf[65536];
            std::string tail;
            for (;;) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return;
                tail.append(buf, size_t(n));
                for (size_t at; (at = tail.find(Report)) != std::string::npos;) {
                    tail.erase(0, at + 4);
                    if (write(master, "\x1b[1;1R", 6) != 6) return;
                }
                if (tail.size() > 3) tail.erase(0, tail.size() - 3);
                std::lock_guard<std::mutex> g(lock);
                received.append(buf, size_t(n));
            }
        });
        return true;
    }
    // All that was sent, once the front-end's side is closed.
    std::string Close() {
        std::fclose(out);
        std::fclose(in);
        close(mark);
        reader.join();
        close(master);
        return received;
    }
};

Recorder* Terminal = nullptr;

void Write(const std::string& mark) { (void)!write(Terminal->mark, mark.data(), mark.size()); }

// Each output test as the program measures it, between two marks on the terminal.
core::TestResult Marked(int test) {
    Write(Mark(test));
    const bench::TestOperation& op = bench::DispatchTable()[test];
    const core::TestResult r = op.run(op.argument);
    Write(Mark(0));
    return r;
}

// The bytes of each test's timed work: from the report that ends the drain before it to
// the report that ends it.
std::map<int, std::string> TimedWork(const std::string& all) {
    std::map<int, std::string> work;
    for (int test = 27; test <= 33; ++test) {
        const size_t begin = all.find(Mark(test));
        const size_t end = all.find(Mark(0), begin);
        if (end == std::string::npos) continue;
        const std::string part = all.substr(begin, end - begin);
        const size_t first = part.find(Report);
        const size_t second = first == std::string::npos ? first : part.find(Report, first + 1);
        if (second != std::string::npos) work[test] = part.substr(first + 4, second - first - 4);
    }
    return work;
}

// `run` on the test machine shown on a recording terminal, as the program opens it: the
// front-end first, then the machine, whose screen and drain go to the terminal.
template <typename Run>
std::map<int, std::string> Recorded(Run run) {
    Recorder recorder;
    if (!recorder.Open()) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    Terminal = &recorder;
    std::string error;
    EXPECT_TRUE(platform::term::OpenOn(recorder.out, recorder.in, "xterm-256color", &error))
        << error;
    platform::MachineConfig config = tmach::TestConfig();
    config.ansiDriver = true;
    tmach::Measures marked;
    for (int t = 27; t <= 33; ++t) marked.push_back({t, {Marked, t}});
    tmach::Boot(config, marked);
    platform::Surroundings s = platform::GetSurroundings();
    s.present = platform::term::Present;
    s.drain = platform::term::DrainOutput;
    s.serviceCalled = nullptr;
    platform::SetSurroundings(s);
    run();
    platform::term::Close();
    Terminal = nullptr;
    return TimedWork(recorder.Close());
}

TEST(OutputPaths, EachTestSendsTheSameBytesInTheFullScreenProgramAndWithoutIt) {
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // Title pages, "Run Benchmark Tests", "Run BIOS/DOS Benchmarks"; the screen then waits
    // for a key that never comes.
    const auto fullScreen = Recorded([] {
        tmach::Keys({key::Space, key::Space, key::Enter, key::Digit(4), key::Enter});
        EXPECT_FALSE(tmach::Run([] { app::RunProgram(); }));
    });
    const auto headless =
        Recorded([] { app::MeasureGroups(tmach::ThisRun(), core::GroupBiosDos, true, nullptr); });
    std::setlocale(LC_ALL, locale.c_str());
    ASSERT_EQ(fullScreen.size(), 7u);
    ASSERT_EQ(headless.size(), 7u);
    for (int t = 27; t <= 33; ++t) {
        const std::string &a = fullScreen.at(t), &b = headless.at(t);
        EXPECT_FALSE(a.empty()) << "test " << t;
        // Compared by size first: a difference of thousands of bytes says more than where.
        EXPECT_EQ(b.size(), a.size()) << "test " << t;
        EXPECT_TRUE(a == b) << "test " << t << ": the bytes differ";
    }
}

}  // namespace
