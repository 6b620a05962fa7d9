#pragma once
// What the bursts of a processor or memory test run between gate on and gate off, as
// one plain pass without the timer: the same instruction loops, the same string moves
// of the same widths between the same model memories at the same offsets, in the same
// order. Timed by something else than the model PC's timer, it is the independent
// figure beside a test's precise value.
//
// Each burst's work runs alone between two fences, as it does between the gate's two
// clock readings, which wait for everything before them: back to back, one move would
// overlap the next (a 652-byte move can take some 15 % less that way), which no burst
// can do. The fences themselves are timed apart (`reference`), and the pass less the
// reference is the work.
#include <functional>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "bench/memory_tests.h"
#include "core/catalogue.h"
#include "core/ems_query.h"
#include "core/timing.h"
#include "platform/board/memory.h"
#include "platform/chips/cpu.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos_memory.h"
#include "ui/screen.h"

namespace plainwork {

// One pass of a test's timed work, and what gives back what it took (the work block,
// the expanded memory page, the coprocessor).
struct Work {
    std::function<void()> pass;       // every burst's work, each between two fences
    std::function<void()> reference;  // the same fences with nothing between
    std::function<void()> done = [] {};
};

constexpr int CpuBursts = 99;

inline void Fence() {
#if defined(__x86_64__)
    _mm_lfence();
#else
    asm volatile("" ::: "memory");
#endif
}

inline std::function<void()> FencesAlone(int bursts) {
    return [bursts] {
        for (int i = 0; i < bursts; ++i) {
            Fence();
            Fence();
        }
    };
}

inline Work MovesOf(core::TestId test) {
    namespace cpu = platform::cpu;
    const int width = 8 << ((test - 3) % 3);
    const uint32_t units = bench::MoveBlockSize / uint32_t(width / 8);
    uint16_t block = 0;
    platform::dos::Allocate(bench::WorkBlockParagraphs, &block);
    uint16_t handle = 0;
    bool ems = false;
    std::vector<cpu::StringMove> moves;
    auto add = [&](uint16_t dst, uint16_t src, int j) {
        moves.push_back(
            cpu::PrepareMove(width, dst, src, uint16_t(j * bench::MoveBlockSize), units));
    };
    if (test <= 5) {
        for (int j = 0; j < 100; ++j) {
            add(block, platform::dos::ProgramDataSegment(), j);
            add(block, platform::dos::ProgramDataSegment(), j);
        }
    } else if (test <= 8) {
        ems = core::EmsPresent() && platform::ems::AllocatePages(1, &handle) == 0;
        if (ems) {
            platform::ems::MapPage(0, 0, handle);
            const uint16_t frame = core::EmsPageFrame();
            for (int pass = 0; pass < 4; ++pass)
                for (int j = 0; j < 25; ++j) {
                    add(frame, block, j);
                    if (width == 32)
                        add(frame, block, j);
                    else
                        add(block, frame, j);
                }
        }
    } else if (test <= 11) {
        uint8_t cells[4000];
        platform::mem::CopyOut(ui::ScreenSegment, 0, cells, sizeof cells);
        platform::mem::CopyIn(block, 0, cells, sizeof cells);
        for (int pass = 0; pass < 20; ++pass)
            for (int j = 0; j < 5; ++j) {
                add(ui::ScreenSegment, block, j);
                add(ui::ScreenSegment, block, j);
            }
    } else {
        for (int pass = 0; pass < 20; ++pass)
            for (int j = 0; j < 10; ++j) add(block, bench::RomTestSegment, j);
    }
    Work w;
    w.pass = [moves] {
        for (const cpu::StringMove& m : moves) {
            Fence();
            cpu::RepMove(m);
            Fence();
        }
    };
    w.reference = FencesAlone(int(moves.size()));
    w.done = [block, handle, ems] {
        if (ems) platform::ems::ReleasePages(handle);
        platform::dos::Free(block);
    };
    return w;
}

// Tests 0 to 14.
inline Work WorkOf(core::TestId test) {
    namespace cpu = platform::cpu;
    if (test == 0)
        return {[] {
                    for (int i = 0; i < CpuBursts; ++i) {
                        Fence();
                        cpu::ClcLoop();
                        Fence();
                    }
                },
                FencesAlone(CpuBursts)};
    if (test == 1)
        return {[] {
                    // As in the test: the first multiply takes the registers as they are,
                    // every later burst starts from DX = 0.
                    uint16_t ax = 0, dx = 0;
                    for (int i = 0; i < CpuBursts; ++i) {
                        Fence();
                        cpu::ImulLoop(&ax, &dx);
                        Fence();
                        dx = 0;
                    }
                },
                FencesAlone(CpuBursts)};
    if (test == 2) {
        // The set-up before each burst is not timed; the stack holds the two ones
        // throughout, and every division gives 1 again.
        cpu::FpuDivideSetup();
        return {[] {
                    for (int i = 0; i < CpuBursts; ++i) {
                        Fence();
                        cpu::FpuDivideLoop();
                        Fence();
                    }
                },
                FencesAlone(CpuBursts), [] { cpu::FpuDivideDone(); }};
    }
    return MovesOf(test);
}

// Hundredths of a microsecond, as the test stores them, for one pass taking `ns`:
// ns x 2.38 counts per µs / 1000, / 119.
inline double ScoreOfNs(double ns) { return ns * 2.38e-3 / core::CountsPerHundredthUs; }

}  // namespace plainwork
