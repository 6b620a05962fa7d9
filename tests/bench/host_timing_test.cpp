// The processor and memory tests on the host clock, each beside a plain timing of the
// same work in the same process, on the same processor, the two taken in turn so that
// both find the work's memories in the same caches. The band is wide and both sides
// take the best of several tries, so a loaded machine cannot fail it; a precise value
// taken from the wrong span (the timer's own check, a stretched reference) lands far
// outside it.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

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

constexpr int Tries = 15;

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
    const int bursts = test <= 2 ? plainwork::CpuBursts : 200;
    return 3 * 0.5 * std::sqrt(double(bursts)) / core::CountsPerHundredthUs;
}

// A timing of a pass of the test's work, less its fences alone (the fastest of 20 each),
// as the test's figure. It leaves the work's memories in the caches for the program's
// measurement right after it: both sides see them alike.
double PlainScore(core::TestId test) {
    using Clock = std::chrono::steady_clock;
    plainwork::Work work = plainwork::WorkOf(test);
    double pass = 1e300, fences = 1e300;
    for (int k = 0; k < 20; ++k) {
        const auto from = Clock::now();
        work.pass();
        const auto between = Clock::now();
        work.reference();
        const auto to = Clock::now();
        pass = std::min(pass, std::chrono::duration<double, std::nano>(between - from).count());
        fences = std::min(fences, std::chrono::duration<double, std::nano>(to - between).count());
    }
    work.done();
    return plainwork::ScoreOfNs(pass - fences);
}

// The processor the test runs on, for its duration: a move after the thread went over
// to another one finds its memories in the caches it left, which the plain timing, the
// fastest of many, is not likely to meet.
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

TEST(HostTiming, PreciseValuesAgreeWithAPlainTimingOfTheSameWork) {
    const StayOnThisProcessor pinned;
    BootHost();
    for (core::TestId t = 0; t <= 14; ++t) {
        SCOPED_TRACE(core::TestCatalogue[t].name);
        double best = 1e300, plain = 1e300;
        for (int i = 0; i < Tries; ++i) {
            plain = std::min(plain, PlainScore(t));
            core::KeepResult(tmach::ThisRun(), t, {0});
            const uint32_t classic = bench::GetScore(tmach::ThisRun(), t).score;
            const double precise = tmach::ThisRun().precise[size_t(t)];
            ASSERT_TRUE(core::HasPrecise(precise));
            EXPECT_GT(precise, 0.0);
            // No classic value means below 0.01 of the unit: the precise value says so
            // too, within what the whole counts of the bursts can round away.
            if (classic == 0) {
                EXPECT_LT(precise, 1.0 + RoundingReach(t));
            }
            best = std::min(best, precise);
        }
        EXPECT_GT(best, plain / 2);
        EXPECT_LT(best, plain * 2);
    }
    platform::clock::UseVirtual(true);
    EXPECT_FALSE(core::TimerErrorShown());  // zero bursts on a working timer ask nothing
}

}  // namespace
