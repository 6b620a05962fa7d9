#pragma once
// Configuration of the model PC: processor and coprocessor probe outcomes.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A model AT with an 80386 and an 80387 unless told otherwise; HostCpuConfig (cpu.h)
// leaves every probe to the host processor.
struct CpuConfig {
    // The outcome of each probe. Left empty, the probe runs on the host processor, or
    // answers as the host's processor class implies where it cannot run in user mode.
    std::optional<bool> pushSpKeepsValue = true;     // push-SP: the value before the push is pushed
    std::optional<uint16_t> flagsHighBits = 0x7000;  // flags bits 12-14 after loading 7000h
    std::optional<uint16_t> shiftResult = 0xFFFE;    // FFFFh shifted left by CL = 33, 16 bits
    std::optional<uint16_t> stringRemaining = 0;     // CX after an interrupted REP ES: LODSB
    std::optional<uint16_t> prefetchCx = 1;          // CX after the STI stores over INC CX
    std::optional<bool> alignmentCheckKept = false;  // EFLAGS bit 18 stayed set

    // Coprocessor probes: the word FNSTCW / FSTSW leave in the slot. NoStore: nothing
    // answers, the slot keeps what it held (no coprocessor).
    static constexpr int32_t NoStore = -1;
    std::optional<int32_t> controlWordFeni = 0x037F;   // FENI, FNSTCW
    std::optional<int32_t> statusWord = 0x0000;        // FSTSW
    std::optional<int32_t> controlWordFinit = 0x037F;  // FINIT, FNSTCW
    std::optional<bool> fdisiSetsMask = false;    // FLDCW, FDISI, FNSTCW: bit 7 set again (8087)
    std::optional<bool> infinitiesEqual = false;  // +inf and -inf compare equal (projective)

    // Interrupt-disabled spans, in order, during which the host scheduler is to be taken
    // as having switched the thread away (tests; the host asks its own counters).
    std::vector<bool> switchedAway;
};

}  // namespace platform
