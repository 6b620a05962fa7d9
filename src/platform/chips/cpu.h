#pragma once
// The processor itself: the probes that tell processor generations apart
// (cpu_probes.cpp), the instruction sequences the benchmarks time and the interrupt flag
// around a burst (cpu_workloads.cpp).
// On an x86-64 host the probes that can run in user mode and all timed sequences run
// as real instructions; a probe that needs ring 0 (or another processor) answers as the
// host's processor class implies. The machine's config can give any probe's outcome.
#include <cstdint>

#include "platform/board/cpu_config.h"

namespace platform {
struct MachineConfig;
}

namespace platform::cpu {

void Boot(const MachineConfig& config);

// Every probe left to the host processor.
CpuConfig HostCpuConfig();

// Processor probes.
bool PushSpKeepsValue();     // PUSH SP pushes the value before the push (80286 on)
uint16_t FlagsHighBits();    // bits 12-14 of FLAGS after POPF of 7000h
uint16_t ShiftResult();      // SHL of FFFFh by CL = 33 (21h), 16 bits
uint16_t StringRemaining();  // CX after REP ES: LODSB of 65,535 with interrupts on
uint16_t PrefetchQueueCx();  // CX after the STI stores over an INC CX in the queue
bool AlignmentCheckKept();   // EFLAGS bit 18 (AC) can be set

// Coprocessor probes. Each takes the slot as the program set it and returns it as the
// store left it: unchanged when no coprocessor answers.
void FpuWaitInit();                           // WAIT, FNINIT
uint16_t FpuEniStoreControl(uint16_t slot);   // FENI, FNSTCW slot
uint16_t FpuStoreStatus(uint16_t slot);       // FSTSW slot (waiting)
uint16_t FpuInitStoreControl(uint16_t slot);  // FINIT, FNSTCW slot
uint16_t FpuDisiStoreControl(uint16_t slot);  // FLDCW slot, FDISI, FNSTCW slot
bool FpuInfinitiesEqual();            // FINIT, 1 / 0, FLD ST, FCHS, FCOMPP, FSTSW AX, SAHF: ZF
void DelayLoop(uint32_t iterations);  // an empty counting loop

// Interrupt flag. On the host nothing can stop the scheduler, so the span between the
// two is watched instead: SwitchedAway tells whether the thread lost the processor in
// the last span (a switch to another thread, a page fault), in which case a burst in it
// did not measure the work alone.
void DisableInterrupts();
void EnableInterrupts();
bool SwitchedAway();

// Timed sequences; each is the work between gate on and gate off. Each loop begins on
// a 64-byte boundary (a short jump skips the padding), and each string move is a
// function starting on one, so that their speed does not depend on where the linker put
// them: the CLC loop alone runs some 10 % faster when it crosses a cache line.
void ClcLoop();                             // CX = 500: 20 x CLC, LOOP
void ImulLoop(uint16_t* ax, uint16_t* dx);  // CX = 500: IMUL DX (DX:AX = AX * DX), LOOP
void FpuDivideSetup();                      // FNINIT, FLD1, FLD1 (before the gate)
void FpuDivideLoop();                       // CX = 100: WAIT, FDIV ST(1),ST(0), LOOP
void FpuDivideDone();                       // the coprocessor back as the host had it

// A string move prepared outside the gate: source and destination in the model's
// memory, the count in units of the width (8, 16 or 32 bits), upward.
struct StringMove {
    uint8_t* destination;
    const uint8_t* source;
    uint32_t count;
    int width;
};
StringMove PrepareMove(int width, uint16_t dstSeg, uint16_t srcSeg, uint16_t offset,
                       uint32_t count);

// REP MOVSB / MOVSW / MOVSD, whichever the width is.
void RepMove(const StringMove& m);
// Each width's move on its own, for a burst, which chooses the width before the gate
// opens. The operands come into their registers after the gate has opened (the port
// write before is a call, which may change them), and the move waits for them:
// RepMoveIdle is the same call with the move taken out, a burst's reference, so that
// what the reference takes from the span is the move instruction itself.
void RepMoveBytes(const StringMove& m);
void RepMoveWords(const StringMove& m);
void RepMoveDwords(const StringMove& m);
void RepMoveIdle(const StringMove& m);

}  // namespace platform::cpu
