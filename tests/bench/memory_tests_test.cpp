#include <gtest/gtest.h>

#include <vector>

#include "bench/memory_tests.h"
#include "platform/board/memory.h"
#include "platform/chips/ems.h"
#include "platform/chips/pit.h"
#include "platform/dos/dos_memory.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

using Test = core::TestResult (*)(core::TestId);
// The ids of a kind are consecutive by width: first is 8 bits, first + 1 is 16 and first + 2 is
// 32, so RAM has 3, 4 and 5.
struct Kind {
    const char* name;
    Test run;
    core::TestId first;
};
const Kind Kinds[] = {
    {"RAM", bench::RamAccessTest, 3},
    {"EMS", bench::EmsAccessTest, 6},
    {"video", bench::VideoRamWriteTest, 9},
    {"ROM", bench::RomReadTest, 12},
};

// What the MCB chain says is in use: every owned block, and the largest block DOS
// could give (DOS joins free neighbours only when it next allocates).
std::vector<uint64_t> McbChain() {
    std::vector<uint64_t> chain;
    for (uint16_t seg = platform::dos::FirstMcb();;) {
        auto m = platform::dos::ReadMcb(seg);
        // Segment, owner and size share one number, so comparing two vectors also catches a block
        // that moved, changed owner or was resized. Free blocks are left out, since they may be
        // split without anything being lost.
        if (m.owner != 0)
            chain.push_back(uint64_t(m.segment) << 32 | uint64_t(m.owner) << 16 | m.size);
        if (m.kind != 'M') break;
        // The size leaves out the one-paragraph MCB itself, hence the extra 1 to reach the next
        // one.
        seg = uint16_t(seg + 1 + m.size);
    }
    uint16_t segment = 0, largest = 0;
    // No conventional memory can hold 0xFFFF paragraphs, so the call must fail, and its failure
    // reports the largest free block.
    EXPECT_NE(platform::dos::Allocate(0xFFFF, &segment, &largest), 0);
    chain.push_back(largest);
    return chain;
}

uint16_t OpenEmsHandles() {
    // Starts at a value no caller expects, so a query that writes nothing cannot pass for zero
    // open handles.
    uint16_t n = 0xFFFF;
    platform::ems::GetHandleCount(&n);
    return n;
}

platform::MachineConfig Machine(bool ems = true, bool is386 = true) {
    auto c = tmach::TestConfig();
    c.ems.installed = ems;
    if (!is386) c.cpu.flagsHighBits = 0;  // an 80286
    return c;
}

TEST(MemoryTests, Sum200BurstsOver119AndGiveEverythingBack) {
    for (const Kind& k : Kinds) {
        for (int w = 0; w < 3; ++w) {
            auto c = Machine();
            c.timer.burstCounts.assign(200 * core::SeriesPerTest, 1190);
            tmach::Boot(c);
            ui::InitScreen();
            auto chain = McbChain();
            EXPECT_EQ(k.run(k.first + w).score, 2000u) << k.name << " " << w;
            EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 200 * core::SeriesPerTest)
                << k.name << " " << w;
            EXPECT_EQ(McbChain(), chain) << k.name << " " << w;
            EXPECT_EQ(OpenEmsHandles(), 0) << k.name;
        }
    }
}

TEST(MemoryTests, ThirtyTwoBitsNeedAn80386) {
    for (const Kind& k : Kinds) {
        tmach::Boot(Machine(true, false));
        ui::InitScreen();
        auto chain = McbChain();
        EXPECT_EQ(k.run(k.first + 2).score, 0u) << k.name;
        // No burst used means the width was refused before any timing, not measured and then
        // dropped.
        EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), 0);
        EXPECT_EQ(McbChain(), chain) << k.name;
        EXPECT_EQ(OpenEmsHandles(), 0) << k.name;
        EXPECT_GT(k.run(k.first + 1).score, 0u) << k.name;  // 16 bits run on it
    }
}

TEST(MemoryTests, NoTestWithoutA64KbBlock) {
    tmach::Boot(Machine());
    ui::InitScreen();
    // Leave less than 4096 paragraphs free.
    uint16_t largest = 0, seg = 0;
    platform::dos::Allocate(0xFFFF, &seg, &largest);
    ASSERT_EQ(platform::dos::Allocate(uint16_t(largest - 4095), &seg), 0);
    // Taken after the filler block is allocated, so that block belongs to the state the twelve
    // refused runs must leave unchanged.
    auto chain = McbChain();
    for (const Kind& k : Kinds)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(k.run(k.first + w).score, 0u) << k.name << " " << w;
    EXPECT_EQ(McbChain(), chain);
    EXPECT_EQ(OpenEmsHandles(), 0);
}

TEST(MemoryTests, ExpandedMemoryAbsentOrRefused) {
    tmach::Boot(Machine(false));
    for (int w = 0; w < 3; ++w) EXPECT_EQ(bench::EmsAccessTest(6 + w).score, 0u);

    // A manager that has no page to give: the test has no value and the run goes on.
    auto c = Machine();
    c.ems.allocateError = 0x88;
    tmach::Boot(c);
    auto chain = McbChain();
    EXPECT_EQ(bench::EmsAccessTest(6).score, 0u);
    // A refused page must not cost DOS memory either: a work block taken before the refusal has to
    // be freed.
    EXPECT_EQ(McbChain(), chain);
    EXPECT_EQ(bench::RamAccessTest(3).score > 0, true);

    c = Machine();
    c.ems.status = 0x80;  // installed but not working
    tmach::Boot(c);
    EXPECT_EQ(bench::EmsAccessTest(7).score, 0u);
}

TEST(MemoryTests, VideoTestLeavesTheScreenAsItWas) {
    for (uint8_t mode : {3, 7}) {
        auto c = Machine();
        c.startVideoMode = mode;
        tmach::Boot(c);
        ui::InitScreen();
        for (int i = 0; i < 2000; ++i) {
            ui::SetCursorPos(i % 80, i / 80);
            // Both values wrap at 256, and as 7 and 13 are odd, each runs through all 256
            // characters or attributes before repeating.
            ui::PutChar(uint8_t(i * 7), uint8_t(i * 13));
        }
        // One snapshot serves all three widths, so they must leave the screen intact in
        // succession.
        auto before = tmach::ScreenCells();
        for (core::TestId t : {9, 10, 11}) {
            EXPECT_GT(bench::VideoRamWriteTest(t).score, 0u);
            EXPECT_EQ(before, tmach::ScreenCells()) << int(mode) << " " << t;
        }
    }
}

TEST(MemoryTests, TimedMoveCopiesOneBlockAtItsOffset) {
    for (int width : {8, 16, 32}) {
        tmach::Boot(Machine());
        // The segments are 0x2000 paragraphs (128 KB) apart, so filling 64 KB at the source cannot
        // reach the destination, which is expected to be still zero around the moved block.
        const uint16_t src = 0x3000, dst = 0x5000, offset = 5 * bench::MoveBlockSize;
        // The counter has 32 bits because a 16-bit one would wrap before reaching 0x10000 and
        // never end the loop.
        for (uint32_t i = 0; i < 0x10000; ++i)
            platform::mem::WriteByte(src, uint16_t(i), uint8_t(i * 31 + 7));
        bench::TimedMove(width, dst, src, offset);
        EXPECT_EQ(platform::mem::ReadByte(dst, uint16_t(offset - 1)), 0) << width;
        for (uint32_t i = offset; i < offset + bench::MoveBlockSize; ++i)
            ASSERT_EQ(platform::mem::ReadByte(dst, uint16_t(i)), uint8_t(i * 31 + 7))
                << width << " " << i;
        EXPECT_EQ(platform::mem::ReadByte(dst, uint16_t(offset + bench::MoveBlockSize)), 0)
            << width;
    }
    // The ROM does not take writes.
    tmach::Boot(Machine());
    uint8_t rom = platform::mem::ReadByte(bench::RomTestSegment, 0);
    bench::TimedMove(16, bench::RomTestSegment, 0x3000, 0);
    EXPECT_EQ(platform::mem::ReadByte(bench::RomTestSegment, 0), rom);
}

}  // namespace
