#include <gtest/gtest.h>

#include "core/cpu_ident.h"
#include "core/run_state.h"
#include "platform/boot/boot.h"
#include "platform/chips/cpu.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;

namespace {

// Probe outcomes as each processor gives them.
struct ProcessorCase {
    const char* name;
    bool pushSpKeeps;
    uint16_t flagsHigh, shift, stringLeft, prefetchCx;
    bool alignmentKept;
    uint16_t code;
};
// Tests below pick rows by position: 0 is the 8088, 7 the 80386 and 8 the 80486, so a new row
// belongs at the end. The 80286 and 80486 rows differ only in flagsHigh, which therefore has to
// tell them apart.
const ProcessorCase Processors[] = {
    {" 8088", false, 0, 0, 1234, 0, false, core::Cpu8088},
    {" 8086", false, 0, 0, 1234, 1, false, core::Cpu8086},
    {" V 20", false, 0, 0, 0, 0, false, core::CpuV20},
    {" V 30", false, 0, 0, 0, 1, false, core::CpuV30},
    {"80188", false, 0, 0xFFFE, 1234, 0, false, core::Cpu80188},
    {"80186", false, 0, 0xFFFE, 0, 1, false, core::Cpu80186},
    // From the 80286 on the shift, string and queue probes are not asked: their
    // outcomes here would say 8088.
    {"80286", true, 0, 0, 1, 0, true, core::Cpu80286},
    {"80386", true, 0x7000, 0, 1, 0, false, core::Cpu80386},
    {"80486", true, 0x4000, 0, 1, 0, true, core::Cpu80486},
};

platform::MachineConfig WithProcessor(const ProcessorCase& p) {
    auto c = tmach::TestConfig();
    c.cpu.pushSpKeepsValue = p.pushSpKeeps;
    c.cpu.flagsHighBits = p.flagsHigh;
    c.cpu.shiftResult = p.shift;
    c.cpu.stringRemaining = p.stringLeft;
    c.cpu.prefetchCx = p.prefetchCx;
    c.cpu.alignmentCheckKept = p.alignmentKept;
    return c;
}

TEST(DetectProcessor, EveryClassFromItsProbes) {
    for (const ProcessorCase& p : Processors) {
        tmach::Boot(WithProcessor(p));
        EXPECT_EQ(core::DetectProcessor(), p.code) << p.name;
        // The code is also the index into ProcessorNames, whose entries are padded to five
        // characters as in the table.
        EXPECT_STREQ(core::ProcessorNames[p.code], p.name);
    }
}

TEST(DetectProcessor, SecondCallKeepsTheFirstAnswer) {
    tmach::Boot(WithProcessor(Processors[0]));
    EXPECT_EQ(core::DetectProcessor(), core::Cpu8088);
    // A new machine under the same program run: the cached 0 still stands.
    platform::Boot(WithProcessor(Processors[8]));
    // The 8088 has code 0, so the cache cannot use 0 to mean "not asked yet": it would probe again
    // here and answer 80486.
    EXPECT_EQ(core::DetectProcessor(), core::Cpu8088);
    core::ResetProcessorCache();
    EXPECT_EQ(core::DetectProcessor(), core::Cpu80486);
}

TEST(DetectProcessor, HostIsAProcessorClass) {
    auto c = tmach::TestConfig();
    c.cpu = platform::cpu::HostCpuConfig();
    tmach::Boot(c);
#if defined(__x86_64__)
    EXPECT_EQ(core::DetectProcessor(), core::Cpu80486);
    EXPECT_EQ(core::DetectCoprocessor(), core::Co80486);
#else
    // On other hosts the class is left open; the code must only be a valid one.
    EXPECT_LT(core::DetectProcessor(), core::ProcessorTypeCount);
#endif
}

// Coprocessor probe outcomes on an 80386 machine.
struct CoprocessorCase {
    const char* what;
    uint8_t model;
    int32_t feni, status, finit;
    bool disiSets, infinitiesEqual;
    uint16_t code;
};
constexpr int32_t None = platform::CpuConfig::NoStore;
// In the status word, 8000h is the busy bit and 0800h puts 1 into the stack top field, bits 11 to
// 13; both mean no coprocessor. 4700h sets only the condition codes, bits 8 to 10 and 14, and is
// accepted.
const CoprocessorCase Coprocessors[] = {
    {"no coprocessor", 0xFC, None, None, None, false, false, core::CoNone},
    {"8087", 0xFE, 0x037F, 0x0000, 0x03FF, true, true, core::Co8087},
    {"80287", 0xFC, 0x037F, 0x0000, 0x037F, false, true, core::Co80287},
    {"80387", 0xFC, 0x037F, 0x0000, 0x037F, false, false, core::Co80387},
    // Masked by 1F3Fh the control word must be 033Fh: bits 6, 7 and 13-15 do not count.
    {"80387, unused bits set", 0xFC, 0xE3FF, 0x0000, 0x037F, false, false, core::Co80387},
    {"other rounding", 0xFC, 0x0F7F, 0x0000, 0x037F, false, false, core::CoNone},
    {"stale control word on a PC", 0xFE, 0x0372, 0x0000, 0x037F, false, false, core::CoNone},
    {"busy", 0xFC, 0x037F, 0x8000, 0x037F, false, false, core::CoNone},
    {"stack top not 0", 0xFC, 0x037F, 0x0800, 0x037F, false, false, core::CoNone},
    {"condition codes are fine", 0xFC, 0x037F, 0x4700, 0x037F, false, false, core::Co80387},
    {"init leaves a wrong high byte", 0xFC, 0x037F, 0x0000, 0x127F, false, false, core::CoNone},
};

TEST(DetectCoprocessor, EveryAnswerFromItsProbes) {
    for (const CoprocessorCase& k : Coprocessors) {
        // The 80386 row is used because an 80486 is given its coprocessor whatever the probes say,
        // which would hide the outcomes set below.
        auto c = WithProcessor(Processors[7]);
        c.modelByte = k.model;
        c.cpu.controlWordFeni = k.feni;
        c.cpu.statusWord = k.status;
        c.cpu.controlWordFinit = k.finit;
        c.cpu.fdisiSetsMask = k.disiSets;
        c.cpu.infinitiesEqual = k.infinitiesEqual;
        tmach::Boot(c);
        core::ReadMachineFacts();
        EXPECT_EQ(core::DetectCoprocessor(), k.code) << k.what;
    }
}

TEST(DetectCoprocessor, An80486AlwaysHasIts) {
    auto c = WithProcessor(Processors[8]);
    c.cpu.controlWordFeni = None;  // nothing would answer a probe
    tmach::Boot(c);
    EXPECT_EQ(core::DetectCoprocessor(), core::Co80486);
    EXPECT_STREQ(core::CoprocessorNames[core::Co80486], core::ProcessorNames[core::Cpu80486]);
}

}  // namespace
