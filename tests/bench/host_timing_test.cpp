// The processor and memory tests on the host clock, each beside a plain timing of the
// same work (tests/bench/plain_work.h: its own instructions and counts on the host's own
// clock), on one processor, the two taken right after each other. A busy machine moves
// the processor's speed by a third and more within seconds, both ways, and the two
// timings of a try see the same speed: the median of the tries' ratios keeps a loaded
// machine well inside a band narrow enough for a test doing its work 1.5 times (or
// dividing by the wrong number) to land far outside it. (The least of the tries on
// each side would take each at its own fastest moment, which load makes differ.)
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/clock.h"
#include "platform/boot/boot.h"
#include "platform/chips/cpu.h"
#include "tests/bench/plain_work.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// A build with every load and store checked (the sanitizers').
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool CheckedBuild = true;
#else
constexpr bool CheckedBuild = false;
#endif
#else
constexpr bool CheckedBuild = false;
#endif

constexpr int Tries = 7;
// Quiet, the two agree within a few percent; loaded, within some 10 %.
constexpr double Band = 1.25;

// The host's processor and clock, and an expanded memory manager, as the program has.
void BootHost() {
    auto c = tmach::TestConfig();
    c.cpu = platform::cpu::HostCpuConfig();
    c.ems.installed = true;
    tmach::Boot(c);
    platform::clock::UseVirtual(false);
    platform::Boot(c);
    ui::InitScreen();
}

// The classic sum is of whole counts, each burst's from wherever its gate opened between
// two steps of the channel: it may come out a few counts short of the exact sum (the
// shortfall of n bursts spreads as about 0.5 x sqrt(n) counts, at most). Three times that,
// in hundredths: a classic 0 beside a precise value within this reach of 1.00 is the
// rounding, not a wrong span. (With 99 bursts 0.13: a CLC loop of 1.06 showed a classic 0
// once in 1,600 runs.)
double RoundingReach(core::TestId test) {
    const int bursts = test <= 2 ? plainwork::CpuBursts : plainwork::MoveBursts;
    return 3 * 0.5 * std::sqrt(double(bursts)) / core::CountsPerHundredthUs;
}

// The processor the test runs on, for its duration: both sides time their work on it.
struct StayOnThisProcessor {
    cpu_set_t before;
    StayOnThisProcessor() {
        sched_getaffinity(0, sizeof before, &before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~StayOnThisProcessor() { sched_setaffinity(0, sizeof before, &before); }
};

// The plain timing of one test's work, hundredths of a microsecond: the median of 9
// passes, each sum of 200 bursts still showing the clock's steps by a few percent.
double PlainScore(core::TestId test) {
    plainwork::Work work(test);
    EXPECT_TRUE(work.Runs());
    return plainwork::ScoreOfNs(work.MedianPassNs(9));
}

// Program ÷ plain for one test: the median of the tries' ratios, the two of a try taken
// right after each other (which goes first changes from try to try).
double MedianRatio(core::TestId t) {
    std::array<double, Tries> ratios{};
    for (int i = 0; i < Tries; ++i) {
        const double before = i % 2 ? PlainScore(t) : 0;
        core::KeepResult(tmach::ThisRun(), t, {0});
        const uint32_t classic = bench::GetScore(tmach::ThisRun(), t).score;
        const double precise = tmach::ThisRun().precise[size_t(t)];
        EXPECT_TRUE(core::HasPrecise(precise));
        EXPECT_GT(precise, 0.0);
        // No classic value means below 0.01 of the unit: the precise value says so too,
        // within what the whole counts of the bursts can round away.
        if (classic == 0) {
            EXPECT_LT(precise, 1.0 + RoundingReach(t));
        }
        ratios[size_t(i)] = precise / (i % 2 ? before : PlainScore(t));
    }
    std::nth_element(ratios.begin(), ratios.begin() + Tries / 2, ratios.end());
    return ratios[Tries / 2];
}

// The same in a fresh process (a copy of this one), 0 when it gave nothing.
double MedianRatioInAnotherProcess(core::TestId t) {
    int pipe[2];
    if (::pipe(pipe) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        const double ratio = MedianRatio(t);
        _exit(::write(pipe[1], &ratio, sizeof ratio) == ssize_t(sizeof ratio) ? 0 : 1);
    }
    ::close(pipe[1]);
    double ratio = 0;
    if (child < 0 || ::read(pipe[0], &ratio, sizeof ratio) != ssize_t(sizeof ratio)) ratio = 0;
    ::close(pipe[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return ratio;
}

// With the code around the gate checked at every load and store, the bursts time a
// program nobody runs (the video tests came out a third of the plain timing in some runs
// on a loaded machine): there the band only catches a span taken from the wrong gate.
double BandHere() { return CheckedBuild ? 4.0 : Band; }

bool InBand(double ratio) { return ratio > 1 / BandHere() && ratio < BandHere(); }

TEST(HostTiming, PreciseValuesAgreeWithAPlainTimingOfTheSameWork) {
    if (!plainwork::Available) GTEST_SKIP() << "the plain timing runs x86-64 instructions";
    const StayOnThisProcessor pinned;
    BootHost();
    for (core::TestId t = 0; t <= 14; ++t) {
        SCOPED_TRACE(core::TestCatalogue[t].name);
        // On a loaded machine the host's processor now and then runs one piece of code
        // (or moves one block of memory) some 30-45 % slower or faster than usual, and
        // keeps it so for a while, whichever side times it: about one test in 500 here.
        // A test outside the band is measured again in a fresh process after a pause,
        // three times at most. A wrong workload is outside in every process.
        double ratio = MedianRatio(t);
        for (int again = 0; again < 3 && !InBand(ratio); ++again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ratio = MedianRatioInAnotherProcess(t);
        }
        EXPECT_GT(ratio, 1 / BandHere());
        EXPECT_LT(ratio, BandHere());
    }
    platform::clock::UseVirtual(true);
    EXPECT_FALSE(core::TimerErrorShown());  // zero bursts on a working timer ask nothing
}

}  // namespace
