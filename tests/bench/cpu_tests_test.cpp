#include <gtest/gtest.h>

#include "bench/cpu_tests.h"
#include "bench/sequencer.h"
#include "core/timing.h"
#include "platform/chips/pit.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;

namespace {

// Every burst of every series of a test.
constexpr int Bursts = 99 * core::SeriesPerTest;

platform::MachineConfig WithEveryBurst(uint32_t count, int bursts = Bursts) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts.assign(size_t(bursts), count);
    return c;
}

TEST(CpuTests, SumOf99BurstsOver119Truncated) {
    struct Case {
        uint32_t perBurst, score;
    } cases[] = {
        {1, 0},                          // 99 / 119
        {2, 1},                          // 198 / 119
        {119, 99},      {40000, 33277},  // past 16 bits: 3,960,000 / 119, counted in full
        {65535, 54520},                  // 6,487,965 / 119
    };
    for (auto kind : {1, 2}) {
        for (const Case& k : cases) {
            tmach::Boot(WithEveryBurst(k.perBurst));
            EXPECT_EQ(bench::CpuLoopTest(kind).score, k.score) << kind << " " << k.perBurst;
            EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), Bursts);
        }
    }
    tmach::Boot(WithEveryBurst(500));
    EXPECT_EQ(bench::CoprocessorTest().score, 99u * 500 / 119);
}

TEST(CpuTests, NoCoprocessorTimesNothing) {
    auto c = WithEveryBurst(500);
    c.cpu.controlWordFeni = platform::CpuConfig::NoStore;  // an 80386 alone
    tmach::Boot(c);
    EXPECT_EQ(bench::CoprocessorTest().score, 0u);
    // A slow processor scores 0 too (99 / 119 above), so only the missing precise value shows that
    // nothing was measured.
    EXPECT_FALSE(core::HasPrecise(bench::CoprocessorTest().precise));
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 0);
}

}  // namespace
