// The timed sequences of the processor and memory tests, and the interrupt flag around
// a burst (on the host: whether the scheduler took the processor during it).
#include <sys/resource.h>

#include <vector>

#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/chips/cpu.h"
#include "platform/chips/cpu_fpu.h"

namespace platform::cpu {
namespace {

std::vector<bool> ScriptedSwitches;
size_t NextSwitch = 0;
uint64_t DisabledAt = 0;  // the fine clock when the span began
long KnownSwitches = 0;   // the thread's switches and page faults when last asked
bool LastSpanSwitched = false;

// A span shorter than this cannot hold a switch away and back: the scheduler's two
// context switches alone take longer. It is not asked about, since a system call right
// before or after a burst changes what the bursts measure (caches, the processor's
// predictions). A longer span asks, and counts as switched away if the thread was
// switched at all since it last asked: at worst a burst is measured once more.
constexpr double ShortestSwitchNs = 500;

// The host takes the processor from the thread for a switch to another, and for a page
// fault (the host paging the model's memory, which a PC's memory never is).
long ContextSwitches() {
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) != 0) return 0;
    return u.ru_nvcsw + u.ru_nivcsw + u.ru_minflt + u.ru_majflt;
}

// Writes into ROM are lost, and a move that would run past 1 MB stays inside this.
alignas(mem::HostPage) uint8_t Scratch[65536 * 4];

}  // namespace

void Boot(const MachineConfig& config) {
    ScriptedSwitches = config.cpu.switchedAway;
    NextSwitch = 0;
    LastSpanSwitched = false;
    KnownSwitches = ContextSwitches();
}

void DisableInterrupts() {
    if (NextSwitch < ScriptedSwitches.size() || clock::IsVirtual()) return;
    DisabledAt = clock::FineNow();
}

void EnableInterrupts() {
    if (NextSwitch < ScriptedSwitches.size()) {
        LastSpanSwitched = ScriptedSwitches[NextSwitch++];
    } else if (clock::IsVirtual() ||
               clock::FineNs(clock::FineNow() - DisabledAt) < ShortestSwitchNs) {
        LastSpanSwitched = false;
    } else {
        const long switches = ContextSwitches();
        LastSpanSwitched = switches != KnownSwitches;
        KnownSwitches = switches;
    }
}

bool SwitchedAway() { return LastSpanSwitched; }

void ClcLoop() {
#if defined(__x86_64__)
    asm volatile(
        "mov $500, %%ecx\n\t"
        "jmp 1f\n\t"
        ".p2align 6\n"
        "1:\n\t"
        "clc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\t"
        "clc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\tclc\n\t"
        "loop 1b"
        :
        :
        : "rcx", "cc");
#else
    for (int i = 0; i < 500 * 21; ++i) asm volatile("");
#endif
}

void ImulLoop(uint16_t* ax, uint16_t* dx) {
#if defined(__x86_64__)
    uint16_t a = *ax, d = *dx;
    asm volatile(
        "mov $500, %%ecx\n\t"
        "jmp 1f\n\t"
        ".p2align 6\n"
        "1:\n\t"
        "imulw %%dx\n\t"
        "loop 1b"
        : "+a"(a), "+d"(d)
        :
        : "rcx", "cc");
    *ax = a;
    *dx = d;
#else
    uint16_t a = *ax, d = *dx;
    for (int i = 0; i < 500; ++i) {
        int32_t p = int32_t(int16_t(a)) * int32_t(int16_t(d));
        a = uint16_t(p);
        d = uint16_t(uint32_t(p) >> 16);
        asm volatile("" : "+r"(a), "+r"(d));
    }
    *ax = a;
    *dx = d;
#endif
}

#if defined(__x86_64__)
namespace {
FpuState HostFpu;
bool HostFpuSaved = false;
}  // namespace
#endif

void FpuDivideSetup() {
#if defined(__x86_64__)
    // The stack is left holding the two ones for the timed loop: only integer code runs
    // between here and FpuDivideDone. A burst measured again sets up again on top.
    if (!HostFpuSaved) {
        SaveFpu(HostFpu);
        HostFpuSaved = true;
    }
    asm volatile("fninit\n\tfld1\n\tfld1" : : : "memory");
#endif
}

void FpuDivideLoop() {
#if defined(__x86_64__)
    asm volatile(
        "mov $100, %%ecx\n\t"
        "jmp 1f\n\t"
        ".p2align 6\n"
        "1:\n\t"
        "fwait\n\t"
        ".byte 0xDC, 0xF9\n\t"  // FDIV ST(1),ST(0)
        "loop 1b"
        :
        :
        : "rcx", "memory");
#else
    volatile double top = 1.0, next = 1.0;
    for (int i = 0; i < 100; ++i) next = next / top;
#endif
}

void FpuDivideDone() {
#if defined(__x86_64__)
    if (!HostFpuSaved) return;
    RestoreFpu(HostFpu);
    HostFpuSaved = false;
#endif
}

// Each move is a function of its own on a 64-byte boundary, all alike but for the
// instruction (the reference too, with none), so that every width finds its move at
// the same place in the same surroundings. The fences make the move wait for its
// operands and the rest of the burst wait for the move.
#if defined(__x86_64__)
#define ZEMTOVA_MOVE(name, instruction)                           \
    __attribute__((aligned(64))) void name(const StringMove& m) { \
        uint8_t* d = m.destination;                               \
        const uint8_t* s = m.source;                              \
        uint64_t c = m.count;                                     \
        asm volatile("lfence\n\t" instruction "\n\tlfence"        \
                     : "+D"(d), "+S"(s), "+c"(c)                  \
                     :                                            \
                     : "memory");                                 \
    }
#else
#define ZEMTOVA_MOVE(name, instruction)                                          \
    void name(const StringMove& m) {                                             \
        if (*instruction) {                                                      \
            const uint32_t bytes = m.count * uint32_t(m.width / 8);              \
            for (uint32_t i = 0; i < bytes; ++i) m.destination[i] = m.source[i]; \
        }                                                                        \
        asm volatile("" ::: "memory");                                           \
    }
#endif
ZEMTOVA_MOVE(RepMoveBytes, "rep movsb")
ZEMTOVA_MOVE(RepMoveWords, "rep movsw")
ZEMTOVA_MOVE(RepMoveDwords, "rep movsl")
ZEMTOVA_MOVE(RepMoveIdle, "")
#undef ZEMTOVA_MOVE

void RepMove(const StringMove& m) {
    if (m.width == 8)
        RepMoveBytes(m);
    else if (m.width == 16)
        RepMoveWords(m);
    else
        RepMoveDwords(m);
}

StringMove PrepareMove(int width, uint16_t dstSeg, uint16_t srcSeg, uint16_t offset,
                       uint32_t count) {
    uint32_t bytes = count * uint32_t(width / 8);
    uint32_t dst = mem::Linear(dstSeg, offset), src = mem::Linear(srcSeg, offset);
    StringMove m{mem::Base() + dst, mem::Base() + src, count, width};
    if (dst + bytes > mem::Size || mem::IsRom(dst) || mem::IsRom(dst + bytes - 1))
        m.destination = Scratch;
    if (src + bytes > mem::Size) m.source = Scratch;
    return m;
}

}  // namespace platform::cpu
