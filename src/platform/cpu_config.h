#pragma once
// Configuration of the model PC: processor and coprocessor probe outcomes.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct CpuConfig {
    // The outcome of each probe. Left empty, the probe runs on the host processor, or
    // answers as the host's processor class implies where it cannot run in user mode.
    std::optional<bool> pushSpKeepsValue;    // push-SP: the value before the push is pushed
    std::optional<uint16_t> flagsHighBits;   // flags bits 12-14 after loading 7000h
    std::optional<uint16_t> shiftResult;     // FFFFh shifted left by CL = 33, 16 bits
    std::optional<uint16_t> stringRemaining; // CX after an interrupted REP ES: LODSB
    std::optional<uint16_t> prefetchCx;      // CX after the STI stores over INC CX
    std::optional<bool> alignmentCheckKept;  // EFLAGS bit 18 stayed set

    // Coprocessor probes: the word FNSTCW / FSTSW leave in the slot. NoStore: nothing
    // answers, the slot keeps what it held (no coprocessor).
    static constexpr int32_t NoStore = -1;
    std::optional<int32_t> controlWordFeni;   // FENI, FNSTCW
    std::optional<int32_t> statusWord;        // FSTSW
    std::optional<int32_t> controlWordFinit;  // FINIT, FNSTCW
    std::optional<bool> fdisiSetsMask;        // FLDCW, FDISI, FNSTCW: bit 7 set again (8087)
    std::optional<bool> infinitiesEqual;      // +inf and -inf compare equal (projective)

    // Interrupt-disabled spans, in order, during which the host scheduler is to be taken
    // as having switched the thread away (tests; the host asks its own counters).
    std::vector<bool> switchedAway;
};

}  // namespace platform
