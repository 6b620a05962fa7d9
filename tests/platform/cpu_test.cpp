#include <gtest/gtest.h>

#include <cstring>

#include "platform/board/memory.h"
#include "platform/chips/cpu.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace cpu = platform::cpu;

namespace {

void BootHostProcessor() {
    auto c = tmach::TestConfig();
    c.cpu = cpu::HostCpuConfig();
    tmach::Boot(c);
}

#if defined(__x86_64__)
uint16_t ControlWord() {
    uint16_t cw;
    // The no-wait form stores the control word without first raising a pending x87 exception, so
    // reading it does not disturb what is being measured.
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

TEST(HostProcessor, ProbesSayAModernProcessor) {
    BootHostProcessor();
    EXPECT_TRUE(cpu::PushSpKeepsValue());
    EXPECT_NE(cpu::FlagsHighBits(), 0);
    EXPECT_EQ(cpu::ShiftResult(), 0xFFFE);  // count masked to 5 bits
    EXPECT_EQ(cpu::StringRemaining(), 0);
    EXPECT_TRUE(cpu::AlignmentCheckKept());
    // The mask keeps the exception masks and the precision, rounding and infinity controls. 033Fh
    // means all exceptions masked, extended precision and rounding to nearest.
    EXPECT_EQ(cpu::FpuEniStoreControl(0) & 0x1F3F, 0x033F);
    EXPECT_EQ(cpu::FpuStoreStatus(0xFFFF) & 0xB8BF, 0);
    EXPECT_EQ(cpu::FpuInitStoreControl(0) >> 8, 0x03);
    EXPECT_EQ(cpu::FpuDisiStoreControl(0x037F) & 0x80, 0);
    EXPECT_FALSE(cpu::FpuInfinitiesEqual());
}

TEST(HostProcessor, ProbesLeaveTheHostsStateAlone) {
    BootHostProcessor();
    const uint16_t cw = ControlWord();
    double before = 1.0 / 3.0;
    cpu::FpuWaitInit();
    cpu::FpuDisiStoreControl(0x0C7F);  // another rounding while it lasts
    cpu::FpuInfinitiesEqual();
    cpu::FpuDivideSetup();
    cpu::FpuDivideLoop();
    cpu::FpuDivideDone();
    EXPECT_EQ(ControlWord(), cw);
    long double x = 2.0L;  // the x87 stack is usable again
    EXPECT_EQ(x * 3.0L, 6.0L);
    EXPECT_EQ(before, 1.0 / 3.0);
}
#endif

TEST(HostProcessor, ImulChainsTheProduct) {
    uint16_t ax = 3, dx = 0x0101;
    cpu::ImulLoop(&ax, &dx);
    // The same 500 multiplications, DX:AX = AX * DX signed, in C++.
    uint16_t a = 3, d = 0x0101;
    for (int i = 0; i < 500; ++i) {
        // The int16_t casts make the product signed, as IMUL does; it fits in 32 bits for all
        // inputs.
        int32_t p = int32_t(int16_t(a)) * int32_t(int16_t(d));
        a = uint16_t(p);
        d = uint16_t(uint32_t(p) >> 16);
    }
    EXPECT_EQ(ax, a);
    EXPECT_EQ(dx, d);
}

TEST(HostProcessor, StringMovesInEachWidth) {
    for (int width : {8, 16, 32}) {
        tmach::Boot();
        for (int i = 0; i < 700; ++i) platform::mem::WriteByte(0x2000, uint16_t(i), uint8_t(i + 1));
        auto m = cpu::PrepareMove(width, 0x4000, 0x2000, 4, uint32_t(648 / (width / 8)));
        cpu::RepMoveIdle(m);  // a burst's reference moves nothing
        EXPECT_EQ(platform::mem::ReadByte(0x4000, 4), 0) << width;
        cpu::RepMove(m);
        EXPECT_EQ(platform::mem::ReadByte(0x4000, 3), 0) << width;
        EXPECT_EQ(platform::mem::ReadByte(0x4000, 4), 5) << width;
        EXPECT_EQ(platform::mem::ReadByte(0x4000, 651), uint8_t(652)) << width;
        EXPECT_EQ(platform::mem::ReadByte(0x4000, 652), 0) << width;
    }
}

TEST(Interrupts, ScriptedSwitchesThenNone) {
    auto c = tmach::TestConfig();
    c.cpu.switchedAway = {true, false, true};
    tmach::Boot(c);
    bool seen[4];
    // Four rounds against three scripted answers: each round uses up one entry, and the fourth
    // finds the script at its end.
    for (bool& s : seen) {
        cpu::DisableInterrupts();
        cpu::EnableInterrupts();
        s = cpu::SwitchedAway();
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);
    EXPECT_TRUE(seen[2]);
    EXPECT_FALSE(seen[3]);  // the virtual clock has no scheduler
}

}  // namespace
