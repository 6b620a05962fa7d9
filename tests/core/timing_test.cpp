#include <gtest/gtest.h>

#include "core/timing.h"
#include "platform/board/clock.h"
#include "platform/boot/boot.h"
#include "platform/chips/pit.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

platform::MachineConfig WithBursts(std::vector<uint32_t> counts) {
    auto c = tmach::TestConfig();
    c.timer.burstCounts = std::move(counts);
    return c;
}

core::BurstCount EmptyBurst() {
    return core::TimedBurst([] {});
}

TEST(Burst, CountIsTakenModulo65536) {
    struct Case {
        uint32_t stepped;
        core::BurstCount read;
    } cases[] = {{1, 1}, {32768, 32768}, {65535, 65535}, {65537, 1}, {70000, 4464}};
    for (const Case& k : cases) {
        tmach::Boot(WithBursts({k.stepped}));
        ui::InitScreen();
        EXPECT_EQ(EmptyBurst(), k.read) << k.stepped;
    }
}

TEST(Burst, ZeroBurstAsksOnceAndGoesOnWithY) {
    tmach::Boot(WithBursts({0, 65536, 5, 0}));
    ui::InitScreen();
    auto before = tmach::ScreenCells();
    // Keys other than Y/N are ignored; F1 opens help on the way.
    tmach::Keys({key::Char('x'), key::Enter, key::Char('y')});
    uint16_t results[4];
    ASSERT_TRUE(tmach::Run([&] {
        for (auto& r : results) r = EmptyBurst();
    }));
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);  // exactly 65,536 reads as nothing, silently this time
    EXPECT_EQ(results[2], 5);
    EXPECT_EQ(results[3], 0);
    EXPECT_EQ(tmach::KeyReads(), 3);
    EXPECT_TRUE(core::TimerErrorShown());
    // The window is gone again; only what the texts wrote past its shadow stays.
    auto after = tmach::ScreenCells();
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            if (r >= 11 && r <= 17 && c >= 63 && c <= 67) continue;
            size_t at = size_t(r * 80 + c) * 2;
            EXPECT_EQ(after[at], before[at]) << c << "," << r;
            EXPECT_EQ(after[at + 1], before[at + 1]) << c << "," << r;
        }
    EXPECT_EQ(tmach::RowText(11, 63, 5), " The ");
}

// A fast processor ends many bursts before the first count: that is no timer error.
TEST(Burst, ZeroBurstOnAWorkingTimerPassesSilently) {
    tmach::Boot();
    platform::clock::UseVirtual(false);
    platform::Boot(tmach::TestConfig());
    ui::InitScreen();
    int zeros = 0;
    bool returned = tmach::Run([&] {
        for (int i = 0; i < 2000; ++i) zeros += EmptyBurst() == 0;
    });
    platform::clock::UseVirtual(true);
    EXPECT_TRUE(returned);  // no dialog waited for a key
    EXPECT_GT(zeros, 0);
    EXPECT_FALSE(core::TimerErrorShown());
}

TEST(Burst, DialogShowsItsTextsAndNEndsTheProgram) {
    tmach::Boot(WithBursts({0}));
    ui::InitScreen();
    tmach::Keys({key::Char('N')});
    try {
        tmach::Run([] { EmptyBurst(); });
        FAIL() << "the program went on";
    } catch (const tmach::ProgramEnded& e) {
        EXPECT_EQ(e.status, 3);
        EXPECT_EQ(e.message, "Abnormal program termination");
    }
    // Nothing else is left on the screen.
    for (int r = 0; r < 25; ++r) EXPECT_EQ(tmach::RowText(r), std::string(80, ' ')) << r;
}

TEST(Burst, DialogLayout) {
    tmach::Boot(WithBursts({0}));
    ui::InitScreen();
    ASSERT_FALSE(tmach::Run([] { EmptyBurst(); }));  // waits for the answer
    EXPECT_EQ(tmach::RowText(10, 10, 51).substr(0, 3), "╔");
    EXPECT_NE(tmach::RowText(10).find("TIMER ERROR"), std::string::npos);
    EXPECT_EQ(tmach::RowText(11, 12, 56),
              "There was a major malfunction found by the program. The ");
    EXPECT_EQ(tmach::RowText(17, 12, 55),
              "corrupted.  DO YOU WANT TO CONTINUE? (Yes/No) >>       ");
    EXPECT_EQ(tmach::AttrAt(12, 11), ui::ColourScheme.WindowText);
    // The texts run over the right frame, unclipped, up to column 67.
    EXPECT_EQ(tmach::RowText(11, 60, 8), "am. The ");
    EXPECT_EQ(tmach::AttrAt(67, 11), ui::ColourScheme.WindowText);
}

TEST(Burst, DisturbedBurstIsMeasuredAgainBounded) {
    auto c = WithBursts({900, 800, 7});
    c.cpu.switchedAway = {true, true, false};
    tmach::Boot(c);
    EXPECT_EQ(EmptyBurst(), 7);
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 3);

    std::vector<uint32_t> counts;
    for (int i = 1; i <= core::MaxBurstRuns + 1; ++i) counts.push_back(uint32_t(i));
    c = WithBursts(counts);
    c.cpu.switchedAway = std::vector<bool>(counts.size(), true);
    tmach::Boot(c);
    EXPECT_EQ(EmptyBurst(), core::MaxBurstRuns);  // the last allowed run stands
}

TEST(Burst, GateOpensOnlyAroundTheWork) {
    tmach::Boot();
    int gateDuringPrepare = -1, gateDuringWork = -1;
    core::TimedBurst([&] { gateDuringPrepare = platform::ports::In(0x61) & 1; },
                     [&] { gateDuringWork = platform::ports::In(0x61) & 1; });
    EXPECT_EQ(gateDuringPrepare, 0);
    EXPECT_EQ(gateDuringWork, 1);
    EXPECT_EQ(platform::ports::In(0x61) & 3, 0);  // gate closed, speaker off afterwards
}

TEST(TickRun, SpanStartsOnAnEdgeWithTheFastTick) {
    auto c = tmach::TestConfig();
    c.timer.tickReadings = {1000, 1000, 1000, 1001, 1009};
    tmach::Boot(c);
    uint16_t reloadDuringWork = 0;
    uint32_t ticks =
        core::TickTimedRun([&] { reloadDuringWork = platform::pit::Channel0Reload(); });
    EXPECT_EQ(ticks, 8u);
    EXPECT_EQ(reloadDuringWork, 59500);
    EXPECT_EQ(platform::pit::Channel0Reload(), 0xFFFF);
}

TEST(TickRun, ShortRunAndWrapAround) {
    auto c = tmach::TestConfig();
    c.timer.tickReadings = {7, 8, 8, 0xFFFFFFF0u, 0xFFFFFFFEu, 1};
    tmach::Boot(c);
    EXPECT_EQ(core::TickTimedRun([] {}), 0u);
    EXPECT_EQ(core::TickTimedRun([] {}), 3u);
}

TEST(TickRun, FollowsTheClockWithoutScript) {
    tmach::Boot();
    // On the virtual clock only the work moves time: two seconds of it.
    uint32_t ticks = core::TickTimedRun([] { platform::clock::Advance(2000000000u); });
    EXPECT_GE(ticks, 40u);  // 2 s at 20.05 ticks a second, less the polls' share of a tick
    EXPECT_LE(ticks, 41u);
}

}  // namespace
