#include <gtest/gtest.h>

#include "platform/bios/bios_time.h"
#include "platform/board/bda.h"
#include "platform/board/clock.h"
#include "platform/board/ports.h"
#include "platform/chips/pit.h"
#include "platform/chips/port61.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
using platform::ports::In;
using platform::ports::Out;

namespace {

void Boot() {
    auto c = tmach::TestConfig();
    c.timer.virtualBurstNs = 0;  // the test moves the clock itself
    c.timer.virtualTickReadNs = 0;
    tmach::Boot(c);
}

void LoadChannel2(uint16_t reload) {
    Out(0x42, uint8_t(reload));
    Out(0x42, uint8_t(reload >> 8));
}

uint16_t ReadChannel2() {
    uint8_t low = In(0x42);
    return uint16_t(In(0x42) << 8 | low);
}

uint32_t Ticks() {
    uint16_t cx, dx;
    platform::bios::ReadTickCount(&cx, &dx);
    return uint32_t(cx) << 16 | dx;
}

TEST(Pit, Channel2CountsDownOnlyWhileGated) {
    Boot();
    Out(0x43, 0x4A);
    LoadChannel2(0);
    EXPECT_EQ(ReadChannel2(), 0);
    platform::clock::Advance(1000000);  // gate closed: nothing moves
    EXPECT_EQ(ReadChannel2(), 0);
    Out(0x61, 0x01);
    platform::clock::Advance(1000000);  // 1 ms = 2,380 steps
    Out(0x61, 0x00);
    platform::clock::Advance(5000000);
    EXPECT_EQ(ReadChannel2(), uint16_t(65536 - 2380));
    EXPECT_TRUE(!platform::port61::TimerGate());
}

TEST(Pit, BurstsOfAFractionOfAStepAddUpWithoutBias) {
    Boot();
    LoadChannel2(0);
    platform::clock::Advance(123);  // an arbitrary phase of the clock
    // 1,000 bursts of 300 ns, each 0.714 steps: their counts must add up to the
    // steps of the whole time, neither rounded up nor down each time.
    uint32_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
        LoadChannel2(0);
        Out(0x61, 0x01);
        platform::clock::Advance(300);
        Out(0x61, 0x00);
        sum += uint16_t(0 - ReadChannel2());
    }
    EXPECT_NEAR(double(sum), 1000 * 300e-9 * 2380000, 1.0);
}

TEST(Pit, ScriptedBurstsThenTheClock) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts = {100, 70000};
    c.timer.virtualBurstNs = 1000000;
    tmach::Boot(c);
    uint16_t seen[3];
    for (auto& s : seen) {
        LoadChannel2(0);
        Out(0x61, 0x01);
        Out(0x61, 0x00);
        s = uint16_t(0 - ReadChannel2());
    }
    EXPECT_EQ(seen[0], 100);
    EXPECT_EQ(seen[1], 70000 - 65536);
    EXPECT_EQ(seen[2], 2380);  // the virtual work time on the clock
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 2);
}

// The exact span is the burst's: the gate opened again without a new count (to see
// whether the channel moves) counts on the channel but leaves the burst's span alone.
TEST(Pit, GatePeriodWithoutANewCountKeepsTheBurstsSpan) {
    Boot();
    LoadChannel2(0);
    Out(0x61, 0x01);
    platform::clock::Advance(1000);  // 2.38 steps
    Out(0x61, 0x00);
    EXPECT_DOUBLE_EQ(platform::pit::LastGateCounts(), 2.38);
    Out(0x61, 0x01);
    platform::clock::Advance(5000);
    Out(0x61, 0x00);
    EXPECT_DOUBLE_EQ(platform::pit::LastGateCounts(), 2.38);
    EXPECT_DOUBLE_EQ(platform::pit::LastPeriodCounts(), 11.9);  // its own span, apart
    EXPECT_EQ(ReadChannel2(), uint16_t(65536 - 14));            // 6 µs in all: 14.28 steps
}

TEST(Pit, TickCountFollowsChannel0) {
    struct Case {
        uint8_t low, high;
        uint32_t ticksIn10s;
    } cases[] = {
        {0x00, 0x00, 182},  // 65,536: 18.2 a second
        {0xFF, 0xFF, 182},
        {0x6C, 0xE8, 200},  // 59,500: 20.05 a second
    };
    for (const Case& k : cases) {
        Boot();
        Out(0x43, 0x36);
        Out(0x40, k.low);
        Out(0x40, k.high);
        uint32_t start = Ticks();
        platform::clock::Advance(10000000000ull);
        EXPECT_EQ(Ticks() - start, k.ticksIn10s) << int(k.high);
        EXPECT_EQ(platform::bda::GetDword(platform::bda::TickCount), Ticks());
    }
}

TEST(Pit, MidnightWrapsTheCountAndSetsTheFlagOnce) {
    Boot();
    platform::bios::SetTickCount(0x0018, 0x00AF);  // one tick before midnight
    platform::clock::Advance(2 * 54925494ull);
    uint16_t cx, dx;
    EXPECT_EQ(platform::bios::ReadTickCount(&cx, &dx), 1);
    EXPECT_EQ(uint32_t(cx) << 16 | dx, 1u);
    EXPECT_EQ(platform::bios::ReadTickCount(&cx, &dx), 0);
}

TEST(Pit, Channel2FrequencyAndSpeakerBits) {
    Boot();
    static int changes = 0;
    changes = 0;
    platform::port61::SetSpeakerListener([] { ++changes; });
    Out(0x43, 0xB6);
    LoadChannel2(1193);
    EXPECT_NEAR(platform::pit::Channel2FrequencyHz(), 1000.15, 0.01);
    Out(0x61, uint8_t(In(0x61) | 0x03));
    EXPECT_TRUE(platform::port61::TimerGate());
    EXPECT_TRUE(platform::port61::SpeakerData());
    Out(0x61, uint8_t(In(0x61) & ~0x03));
    EXPECT_FALSE(platform::port61::SpeakerData());
    EXPECT_EQ(changes, 3);
    platform::port61::SetSpeakerListener(nullptr);
    // Bit 4 follows the refresh signal; the others read back as written.
    EXPECT_NE(In(0x61) & 0x10, In(0x61) & 0x10);
    Out(0x61, 0x0C);
    EXPECT_EQ(In(0x61) & 0x0F, 0x0C);
}

TEST(Pit, LatchHoldsTheCountForTheNextReads) {
    Boot();
    Out(0x43, 0xB0);  // channel 2, low then high, mode 0
    LoadChannel2(10000);
    Out(0x61, 0x01);
    platform::clock::Advance(1000000);
    Out(0x43, 0x80);  // latch channel 2
    platform::clock::Advance(1000000);
    EXPECT_EQ(ReadChannel2(), 10000 - 2380);
    EXPECT_EQ(ReadChannel2(), 10000 - 4760);
}

}  // namespace
