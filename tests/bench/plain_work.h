#pragma once
// What the bursts of a processor or memory test run between gate on and gate off, timed
// without the model PC: the independent figure beside a test's precise value. It is
// written apart from the program's workload code, with its own instruction loops and
// string moves, its own counts and its own arithmetic, on the host's own clock, so that
// a fault in the program's work (a loop run too often, a wrong width, a wrong divisor)
// shows as a disagreement instead of being timed alike on both sides. It shares only
// the layout: the same model memories at the same offsets, in the same order.
//
// Each burst's work is timed alone, as a burst times it, and less an empty timing of the
// same path right before it: a function of its own that waits for everything before it
// (a fence), runs the work and waits for the work (a fence again), against the same
// function with the work taken out. The clock steps in about 10 ns on some hosts, longer
// than a move takes, but it is read at no particular phase of its steps, so that the
// sum over a test's bursts is exact on average. Back to back in a loop, without the
// clock between, each 652-byte move would start while the one before still writes and
// come out 2 to 4 % longer: no burst runs its work that way.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/ems_query.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_memory.h"
#include "ui/screen.h"

namespace plainwork {

#if defined(__x86_64__)
constexpr bool Available = true;
#else
constexpr bool Available = false;  // the work is the processor's own instructions
#endif

// The tests' shape: bursts of the processor tests and of the memory tests, and the
// bytes of one move.
constexpr int CpuBursts = 99;
constexpr int MoveBursts = 200;
constexpr uint32_t MoveBytes = 652;

// Each piece of work a function of its own on a 64-byte boundary, its loop on one too
// (the short jump skips the padding): neither the program's figure nor this one may
// depend on where the code was linked.
#if defined(__x86_64__)
#define PLAIN_ENTRY __attribute__((noinline, aligned(64))) inline void
#define PLAIN_LOOP(count) "lfence\n\tmovl $" count ", %%ecx\n\tjmp 1f\n\t.p2align 6\n1:\n\t"

// 10,000 CLC and 500 LOOP.
PLAIN_ENTRY Clc() {
    asm volatile(PLAIN_LOOP("500") ".rept 20\n\tclc\n\t.endr\n\tloop 1b\n\tlfence" ::: "rcx", "cc");
}
// 500 times DX:AX := AX * DX, signed 16 bits.
PLAIN_ENTRY Imul(uint16_t a, uint16_t d) {
    asm volatile(PLAIN_LOOP("500") "imulw %%dx\n\tloop 1b\n\tlfence"
                 : "+a"(a), "+d"(d)
                 :
                 : "rcx", "cc");
}
// 100 times ST(1) := ST(1) / ST(0) (in this notation fdivr; DC F9).
PLAIN_ENTRY Fdiv() {
    asm volatile(PLAIN_LOOP("100") "fwait\n\tfdivr %%st(0), %%st(1)\n\tloop 1b\n\tlfence" ::
                     : "rcx", "memory");
}
PLAIN_ENTRY Movsb(uint8_t* d, const uint8_t* s, uint64_t c) {
    asm volatile("lfence\n\trep movsb\n\tlfence" : "+D"(d), "+S"(s), "+c"(c) : : "memory");
}
PLAIN_ENTRY Movsw(uint8_t* d, const uint8_t* s, uint64_t c) {
    asm volatile("lfence\n\trep movsw\n\tlfence" : "+D"(d), "+S"(s), "+c"(c) : : "memory");
}
PLAIN_ENTRY Movsl(uint8_t* d, const uint8_t* s, uint64_t c) {
    asm volatile("lfence\n\trep movsl\n\tlfence" : "+D"(d), "+S"(s), "+c"(c) : : "memory");
}
// The reference: the same call and fences with no work.
PLAIN_ENTRY Nothing(uint8_t* d, const uint8_t* s, uint64_t c) {
    asm volatile("lfence\n\tlfence" : "+D"(d), "+S"(s), "+c"(c) : : "memory");
}
#undef PLAIN_ENTRY
#undef PLAIN_LOOP

// With two ones on the coprocessor's stack every division gives 1 again; afterwards the
// coprocessor as the host's code expects it: empty, default control word.
inline void TwoOnes() { asm volatile("fninit\n\tfld1\n\tfld1" ::: "memory"); }
inline void FpuClear() { asm volatile("fninit" ::: "memory"); }
#endif

// Where segment:offset lies in the model's memory.
inline uint8_t* At(uint16_t seg, uint16_t off) {
    return platform::mem::Base() + ((uint32_t(seg) * 16 + off) & 0xFFFFF);
}

// One test's work, ready to time.
class Work {
public:
    explicit Work(int test) : test_(test) {
        if (!Available) return;
        if (test >= 3) PrepareMoves();
#if defined(__x86_64__)
        if (test == 2) TwoOnes();
#endif
    }
    ~Work() {
#if defined(__x86_64__)
        if (test_ == 2) FpuClear();
#endif
        if (block_) platform::dos::Free(block_);
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    bool Runs() const { return Available && (test_ < 3 || !moves_.empty()); }

    // One pass of all the test's bursts, ns: each burst's work timed on its own, less
    // the same path without it timed right before.
    double PassNs() {
        double ns = 0;
#if defined(__x86_64__)
        using Clock = std::chrono::steady_clock;
        uint8_t* const d0 = nullptr;
        auto burst = [&](auto work, uint8_t* d, const uint8_t* s, uint64_t c) {
            const auto a = Clock::now();
            Nothing(d, s, c);
            const auto b = Clock::now();
            work();
            const auto e = Clock::now();
            ns += std::chrono::duration<double, std::nano>((e - b) - (b - a)).count();
        };
        if (test_ == 0) {
            for (int i = 0; i < CpuBursts; ++i) burst([] { Clc(); }, d0, d0, 0);
        } else if (test_ == 1) {
            // The factors do not change the time; the test's are 0 from the second on.
            for (int i = 0; i < CpuBursts; ++i) burst([] { Imul(0, 0); }, d0, d0, 0);
        } else if (test_ == 2) {
            for (int i = 0; i < CpuBursts; ++i) burst([] { Fdiv(); }, d0, d0, 0);
        } else {
            // The width is the test's, chosen once: not a step of any burst.
            for (const Move& m : moves_) {
                if (width_ == 8)
                    burst([&] { Movsb(m.to, m.from, m.units); }, m.to, m.from, m.units);
                else if (width_ == 16)
                    burst([&] { Movsw(m.to, m.from, m.units); }, m.to, m.from, m.units);
                else
                    burst([&] { Movsl(m.to, m.from, m.units); }, m.to, m.from, m.units);
            }
        }
#endif
        return ns;
    }

    // The median of `passes` passes, ns.
    double MedianPassNs(int passes) {
        std::vector<double> ns;
        for (int k = 0; k < passes; ++k) ns.push_back(PassNs());
        std::nth_element(ns.begin(), ns.begin() + ns.size() / 2, ns.end());
        return ns[ns.size() / 2];
    }

private:
    struct Move {
        uint8_t* to;
        const uint8_t* from;
        uint64_t units;
    };

    void PrepareMoves() {
        if (platform::dos::Allocate(4096, &block_) != 0) {
            block_ = 0;
            return;
        }
        width_ = 8 << ((test_ - 3) % 3);
        auto add = [&](uint16_t toSeg, uint16_t fromSeg, int j) {
            const uint16_t off = uint16_t(j * MoveBytes);
            moves_.push_back({At(toSeg, off), At(fromSeg, off), MoveBytes * 8 / uint32_t(width_)});
        };
        if (test_ <= 5) {  // program data to the work block, twice at each offset
            const uint16_t data = platform::dos::ProgramDataSegment();
            for (int j = 0; j < 100; ++j) {
                add(block_, data, j);
                add(block_, data, j);
            }
        } else if (test_ <= 8) {  // into the page frame and back; 32 bits: in twice
            if (!core::EmsPresent()) return;
            const uint16_t frame = core::EmsPageFrame();
            for (int pass = 0; pass < 4; ++pass)
                for (int j = 0; j < 25; ++j) {
                    add(frame, block_, j);
                    if (width_ == 32)
                        add(frame, block_, j);
                    else
                        add(block_, frame, j);
                }
        } else if (test_ <= 11) {  // the screen's own cells written back to it
            std::copy_n(At(ui::ScreenSegment, 0), 4000, At(block_, 0));
            for (int pass = 0; pass < 20; ++pass)
                for (int j = 0; j < 5; ++j) {
                    add(ui::ScreenSegment, block_, j);
                    add(ui::ScreenSegment, block_, j);
                }
        } else {  // the ROM at FE00h into the work block
            for (int pass = 0; pass < 20; ++pass)
                for (int j = 0; j < 10; ++j) add(block_, 0xFE00, j);
        }
    }

    int test_;
    int width_ = 0;
    uint16_t block_ = 0;
    std::vector<Move> moves_;
};

// Hundredths of a microsecond, as the tests store them, for one pass taking `ns`:
// 2.38 counts a microsecond, 119 counts to the hundredth.
inline double ScoreOfNs(double ns) { return ns / 1000 * 2.38 / 119; }

}  // namespace plainwork
