// The exact value beside each classic score: the same bursts and runs through the
// same formula, from the clock at full resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/cpu_tests.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/clock.h"
#include "platform/board/ports.h"
#include "platform/chips/pit.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

platform::MachineConfig Scripted(uint32_t count, int bursts) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts.assign(size_t(bursts), count);
    return c;
}

TEST(Precise, BurstTestsKeepTheFractionTheClassicScaleDrops) {
    struct Case {
        core::TestId test;
        uint32_t perBurst;
        int bursts;
        uint32_t classic;
        double precise;
    } cases[] = {
        {0, 1, 99, 0, 99.0 / 119},  // a CLC loop far below the scale: 0, yet measured
        {0, 500, 99, 415, 49500.0 / 119}, {1, 3, 99, 2, 297.0 / 119},
        {2, 7, 99, 5, 693.0 / 119},       {3, 1, 200, 1, 200.0 / 119},  // RAM, 8 bits
        {10, 2, 200, 3, 400.0 / 119},                                   // video RAM, 16 bits
        {14, 1, 200, 1, 200.0 / 119},                                   // ROM, 32 bits
    };
    for (const Case& k : cases) {
        tmach::Boot(Scripted(k.perBurst, k.bursts * core::SeriesPerTest));
        ui::InitScreen();
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), k.test).score, k.classic) << k.test;
        EXPECT_DOUBLE_EQ(tmach::ThisRun().precise[size_t(k.test)], k.precise) << k.test;
    }
}

// A test times its bursts as several series and keeps the one in the middle, classic
// score and precise value alike: neither the first series nor an average of them.
TEST(Precise, BurstTestKeepsItsMedianSeries) {
    ASSERT_EQ(core::SeriesPerTest, 15);
    // Each series' bursts alike, a count a burst per series; one series far off (below
    // four times the usual burst, so its bursts stand), which an average would feel.
    const uint32_t series[15] = {139, 109, 127, 100, 300, 115, 121, 103,
                                 136, 106, 133, 118, 130, 112, 124};
    auto c = tmach::TestConfig();
    for (uint32_t count : series) c.timer.burstCounts.insert(c.timer.burstCounts.end(), 99, count);
    tmach::Boot(c);
    const core::TestResult r = bench::CpuLoopTest(1);
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 15 * 99);
    EXPECT_EQ(r.score, 99u * 121 / 119);
    EXPECT_DOUBLE_EQ(r.precise, 99.0 * 121 / 119);
}

TEST(Precise, TickRunsTakeTheSpanFromTheClock) {
    tmach::Boot();
    uint64_t span = 0;
    // 123 ms of work: 2 whole ticks of the fast clock, the span exactly.
    uint32_t ticks = core::TickTimedRun([] { platform::clock::Advance(123000000u); }, &span);
    EXPECT_EQ(ticks, 2u);
    EXPECT_EQ(span, 123000000u);
    // Work within one tick: no classic value, the time still there.
    ticks = core::TickTimedRun([] { platform::clock::Advance(7000000u); }, &span);
    EXPECT_EQ(ticks, 0u);
    EXPECT_EQ(span, 7000000u);
}

TEST(Precise, TestsThatCannotRunHaveNone) {
    auto c = Scripted(500, 200);
    c.cpu.controlWordFeni = platform::CpuConfig::NoStore;  // no coprocessor
    c.cpu.flagsHighBits = 0;                               // an 80286: no 32-bit moves
    tmach::Boot(c);
    ui::InitScreen();
    for (core::TestId t : {2, 5, 8, 11, 14, 15}) {
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
        EXPECT_FALSE(core::HasPrecise(tmach::ThisRun().precise[size_t(t)])) << t;
    }
}

// A burst many times longer than the test's recent ones was stretched from outside and
// is measured again; classic and exact sums both leave it out.
TEST(Precise, InflatedBurstIsMeasuredAgain) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts = {100, 101, 99, 100, 100, 100, 2000, 100, 100, 390};
    tmach::Boot(c);
    core::BurstSeries series;
    for (int i = 0; i < 8; ++i) core::TimedBurst(series, [] {});
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 9);  // the 2000 was taken again
    EXPECT_EQ(series.counts, 800u);
    EXPECT_DOUBLE_EQ(series.exactCounts, 800.0);
    // Below four times the usual burst: kept as measured.
    core::TimedBurst(series, [] {});
    EXPECT_EQ(series.counts, 1190u);
    // Too few bursts to know what is usual: nothing is inflated yet.
    c.timer.burstCounts = {100, 5000};
    tmach::Boot(c);
    core::BurstSeries fresh;
    core::TimedBurst(fresh, [] {});
    core::TimedBurst(fresh, [] {});
    EXPECT_EQ(fresh.counts, 5100u);
}

// The host's own cost of switching the gate is in every span, the channel's count
// included; the exact sum leaves it out, by the empty gate period before each burst.
TEST(Precise, GateCostIsLeftOutBesideEachBurst) {
    auto c = tmach::TestConfig();
    c.timer.virtualBurstNs = 700;  // 1.666 counts of work
    c.timer.virtualGateNs = 300;   // and 0.714 of the gate's own
    tmach::Boot(c);
    core::BurstSeries series;
    for (int i = 0; i < 200; ++i) core::TimedBurst(series, [] {});
    EXPECT_NEAR(series.exactCounts, 200 * 1.666, 1e-9);
    // The channel counts the gate's cost too, in whole steps: 200 us of bursts.
    EXPECT_NEAR(double(series.counts), 200 * 2.38, 1.0);
    EXPECT_EQ(core::BurstScore(series).score, series.counts / 119);
}

// A work that is a function of its own: its reference calls the idle function in the
// same surroundings, each after the set-up and inside the gate, on what the set-up left.
struct GateCall {
    char what;
    int gate, on;
};
std::vector<GateCall> GateCalls;
void Worked(const int& on) { GateCalls.push_back({'w', platform::ports::In(0x61) & 1, on}); }
void Idled(const int& on) { GateCalls.push_back({'i', platform::ports::In(0x61) & 1, on}); }

TEST(Precise, FunctionBurstRunsItsReferenceAlike) {
    auto c = tmach::TestConfig();
    c.timer.virtualBurstNs = 700;
    c.timer.virtualGateNs = 300;
    tmach::Boot(c);
    GateCalls.clear();
    core::BurstSeries series;
    int on = 0, prepared = 0;
    for (int i = 0; i < 3; ++i)
        core::TimedBurst(
            series, [&] { on = ++prepared; }, Worked, Idled, on);
    // The first burst after the references that show what a normal one takes.
    const std::string order = "iiiiiiwiwiw";
    ASSERT_EQ(GateCalls.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(GateCalls[i].what, order[i]) << i;
        EXPECT_EQ(GateCalls[i].gate, 1) << i;
        EXPECT_EQ(GateCalls[i].on, int(i) + 1) << i;
    }
    EXPECT_NEAR(series.exactCounts, 3 * 1.666, 1e-9);
    EXPECT_EQ(series.references.seen, 8);
    EXPECT_EQ(series.bursts.seen, 3);
}

// A burst that counted nothing makes the reading look whether the channel moves at all,
// with its gate open once more: that look is no burst, and the burst keeps its own span.
TEST(Precise, ZeroBurstKeepsItsOwnSpanThroughTheTimerCheck) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts = {0, 3};
    tmach::BootScreen(c);
    tmach::Keys({key::Char('y')});  // the stuck channel's dialog, answered on the way
    core::BurstSeries series;
    ASSERT_TRUE(tmach::Run([&] {
        core::TimedBurst(series, [] {});
        core::TimedBurst(series, [] {});
    }));
    EXPECT_TRUE(core::TimerErrorShown());
    EXPECT_EQ(series.counts, 3u);
    EXPECT_DOUBLE_EQ(series.exactCounts, 3.0);
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 2);
}

// The sequencer keeps the precise value of the run it stores, also where the classic
// value is none, and clears it where the test did not measure.
core::TestResult Reporting(int argument) {
    const uint32_t score = argument == 5 || argument == 8000000 ? 2000000u : 0u;
    return {score, argument >= 0 ? argument / 4.0 : core::NoPrecise};
}

TEST(Precise, SequencerStoresTheExactTimeOfItsRun) {
    struct Case {
        int argument;
        bool has;
        double precise;
    } cases[] = {
        {3, true, 0.75},      // below one tick: classic 0, exact kept
        {5, true, 1.25},      // above the limit twice: classic 0, the last run's time
        {8000000, false, 0},  // and its time above the limit too: failed, no result
        {-1, false, 0},       // could not run
    };
    for (const Case& k : cases) {
        tmach::BootScreen(tmach::TestConfig(), {{29, {Reporting, k.argument}}});
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 29).score, 0u);
        EXPECT_EQ(core::HasPrecise(tmach::ThisRun().precise[29]), k.has) << k.argument;
        if (k.has) {
            EXPECT_DOUBLE_EQ(tmach::ThisRun().precise[29], k.precise);
        }
    }
}

}  // namespace
