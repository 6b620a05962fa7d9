// The probes that tell processor generations apart: real instructions where user mode
// can run them, else what the config or the host's processor class gives.
#include "platform/chips/cpu.h"

#include "platform/board/machine.h"
#include "platform/chips/cpu_fpu.h"

namespace platform::cpu {
namespace {

const CpuConfig& Cfg() { return Config().cpu; }

uint16_t Stored(const std::optional<int32_t>& outcome, uint16_t slot) {
    return *outcome == CpuConfig::NoStore ? slot : uint16_t(*outcome);
}

#if defined(__x86_64__)
// Each coprocessor probe leaves the host's own coprocessor state as it found it. A
// probe starts on an initialised coprocessor, or on the host's state where it reads
// what the host has.
enum class ProbeStart { Initialised, HostState };
template <typename Probe>
void OnSavedFpu(ProbeStart start, Probe probe) {
    FpuState s{};
    SaveFpu(s);
    if (start == ProbeStart::HostState) RestoreFpu(s);
    probe();
    RestoreFpu(s);
}

// REP LODSB reads this much from it.
uint8_t StringSource[65536];
#endif

}  // namespace

CpuConfig HostCpuConfig() {
    CpuConfig c;
    c.pushSpKeepsValue.reset();
    c.flagsHighBits.reset();
    c.shiftResult.reset();
    c.stringRemaining.reset();
    c.prefetchCx.reset();
    c.alignmentCheckKept.reset();
    c.controlWordFeni.reset();
    c.statusWord.reset();
    c.controlWordFinit.reset();
    c.fdisiSetsMask.reset();
    c.infinitiesEqual.reset();
    return c;
}

bool PushSpKeepsValue() {
    if (Cfg().pushSpKeepsValue) return *Cfg().pushSpKeepsValue;
#if defined(__x86_64__)
    uint64_t pushed, sp;
    // The red zone below the stack pointer may hold the compiler's data: step over it.
    asm volatile(
        "sub $128, %%rsp\n\t"
        "mov %%rsp, %1\n\t"
        "push %%rsp\n\t"
        "pop %0\n\t"
        "add $128, %%rsp"
        : "=&r"(pushed), "=&r"(sp)
        :
        : "memory");
    return pushed == sp;
#else
    return true;
#endif
}

uint16_t FlagsHighBits() {
    if (Cfg().flagsHighBits) return *Cfg().flagsHighBits;
#if defined(__x86_64__)
    uint64_t flags;
    asm volatile(
        "sub $128, %%rsp\n\t"
        "pushfq\n\t"
        "pushq $0x7000\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "popq %0\n\t"
        "popfq\n\t"
        "add $128, %%rsp"
        : "=r"(flags)
        :
        : "memory", "cc");
    return uint16_t(flags & 0x7000);
#else
    return 0x4000;
#endif
}

uint16_t ShiftResult() {
    if (Cfg().shiftResult) return *Cfg().shiftResult;
#if defined(__x86_64__)
    uint16_t v = 0xFFFF;
    asm volatile("shlw %%cl, %0" : "+r"(v) : "c"(uint8_t(33)) : "cc");
    return v;
#else
    return 0xFFFE;  // counts masked to 5 bits, as every processor since the 80186 does
#endif
}

uint16_t StringRemaining() {
    if (Cfg().stringRemaining) return *Cfg().stringRemaining;
#if defined(__x86_64__)
    uint64_t cx = 65535;
    const uint8_t* si = StringSource;
    asm volatile(
        ".byte 0x26\n\t"  // ES:
        "rep lodsb"
        : "+c"(cx), "+S"(si)
        :
        : "rax", "memory", "cc");
    return uint16_t(cx);
#else
    return 0;
#endif
}

uint16_t PrefetchQueueCx() {
    if (Cfg().prefetchCx) return *Cfg().prefetchCx;
    // Needs writable code and STI, neither of which user mode has. The answer stands for
    // the host's bus, which is wider than 8 bits.
    return 1;
}

bool AlignmentCheckKept() {
    if (Cfg().alignmentCheckKept) return *Cfg().alignmentCheckKept;
#if defined(__x86_64__)
    uint64_t flags;
    asm volatile(
        "sub $128, %%rsp\n\t"
        "pushfq\n\t"
        "pushfq\n\t"
        "popq %0\n\t"
        "orq $0x40000, %0\n\t"
        "pushq %0\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "popq %0\n\t"
        "popfq\n\t"
        "add $128, %%rsp"
        : "=&r"(flags)
        :
        : "memory", "cc");
    return (flags >> 18) & 1;
#else
    return true;
#endif
}

void FpuWaitInit() {
#if defined(__x86_64__)
    OnSavedFpu(ProbeStart::Initialised, [] { asm volatile("fwait\n\tfninit" : : : "memory"); });
#endif
}

uint16_t FpuEniStoreControl(uint16_t slot) {
    if (Cfg().controlWordFeni) return Stored(Cfg().controlWordFeni, slot);
#if defined(__x86_64__)
    OnSavedFpu(ProbeStart::HostState, [&] {
        asm volatile(
            ".byte 0xDB, 0xE0\n\t"  // FENI (a no-op from the 80287 on)
            "fnstcw %0"
            : "+m"(slot)
            :
            : "memory");
    });
#endif
    return slot;
}

uint16_t FpuStoreStatus(uint16_t slot) {
    if (Cfg().statusWord) return Stored(Cfg().statusWord, slot);
#if defined(__x86_64__)
    OnSavedFpu(ProbeStart::HostState, [&] { asm volatile("fstsw %0" : "+m"(slot) : : "memory"); });
#endif
    return slot;
}

uint16_t FpuInitStoreControl(uint16_t slot) {
    if (Cfg().controlWordFinit) return Stored(Cfg().controlWordFinit, slot);
#if defined(__x86_64__)
    OnSavedFpu(ProbeStart::Initialised, [&] {
        asm volatile("finit\n\tfnstcw %0" : "+m"(slot) : : "memory");
    });
#endif
    return slot;
}

uint16_t FpuDisiStoreControl(uint16_t slot) {
    if (Cfg().fdisiSetsMask) return *Cfg().fdisiSetsMask ? uint16_t(slot | 0x80) : slot;
#if defined(__x86_64__)
    OnSavedFpu(ProbeStart::Initialised, [&] {
        asm volatile(
            "fldcw %0\n\t"
            ".byte 0xDB, 0xE1\n\t"  // FDISI
            "fnstcw %0"
            : "+m"(slot)
            :
            : "memory");
    });
#endif
    return slot;
}

bool FpuInfinitiesEqual() {
    if (Cfg().infinitiesEqual) return *Cfg().infinitiesEqual;
#if defined(__x86_64__)
    uint8_t zero = 0;
    OnSavedFpu(ProbeStart::Initialised, [&] {
        asm volatile(
            "finit\n\t"
            "fld1\n\t"
            "fldz\n\t"
            ".byte 0xDE, 0xF9\n\t"  // FDIVP ST(1),ST(0): 1 / 0, popped
            "fld %%st(0)\n\t"
            "fchs\n\t"
            "fcompp\n\t"
            "fnstsw %%ax\n\t"
            "sahf\n\t"
            "setz %0"
            : "=q"(zero)
            :
            : "rax", "memory", "cc");
    });
    return zero;
#else
    return false;  // affine infinity, as every coprocessor since the 80387
#endif
}

void DelayLoop(uint32_t iterations) {
    for (uint32_t i = 0; i < iterations; ++i) asm volatile("");
}

}  // namespace platform::cpu
