#include "bench/memory_tests.h"

#include "core/cpu_ident.h"
#include "core/ems_query.h"
#include "platform/board/memory.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos_memory.h"
#include "ui/screen.h"

namespace bench {
namespace {

// Tests 3, 6, 9, 12 move bytes, the next words, the third double words.
int WidthOf(core::TestId test) { return 8 << ((test - 3) % 3); }

// Test 5 gives (5 - 3) % 3 = 2 and 8 << 2 = 32; so do 8, 11 and 14.
bool Is32BitTest(core::TestId test) { return WidthOf(test) == 32; }

// The 32-bit moves need an 80386 or 80486.
bool CanRun(core::TestId test) {
    if (!Is32BitTest(test)) return true;
    uint16_t p = core::DetectProcessor();
    return p == core::Cpu80386 || p == core::Cpu80486;
}

// On true the caller owns the block and must free it on every way out; on false there is nothing
// to free.
bool GetWorkBlock(uint16_t* segment) {
    return platform::dos::Allocate(WorkBlockParagraphs, segment) == 0;
}

}  // namespace

core::BurstCount TimedMove(core::BurstSeries& series, int width, uint16_t destination,
                           uint16_t source, uint16_t offset) {
    namespace cpu = platform::cpu;
    const uint32_t count = MoveBlockSize / uint32_t(width / 8);
    cpu::StringMove move{};
    auto prepare = [&] { move = cpu::PrepareMove(width, destination, source, offset, count); };
    // The width's move is chosen here, before the gate: inside it is the move alone. The
    // reference runs the same path to RepMoveIdle, the same call without the move.
    void (*const moveFn)(const cpu::StringMove&) = width == 8    ? cpu::RepMoveBytes
                                                   : width == 16 ? cpu::RepMoveWords
                                                                 : cpu::RepMoveDwords;
    return core::TimedBurst(series, prepare, moveFn, cpu::RepMoveIdle, move);
}

core::BurstCount TimedMove(int width, uint16_t destination, uint16_t source, uint16_t offset) {
    core::BurstSeries alone;
    return TimedMove(alone, width, destination, source, offset);
}

core::TestResult RamAccessTest(core::TestId test) {
    uint16_t block;
    if (!GetWorkBlock(&block)) return {};
    core::TestResult result;
    if (CanRun(test)) {
        const uint16_t data = platform::dos::ProgramDataSegment();
        const int width = WidthOf(test);
        result = core::MedianSeriesScore([&](core::BurstSeries& series) {
            for (int j = 0; j < 100; ++j) {
                uint16_t offset = uint16_t(j * MoveBlockSize);
                TimedMove(series, width, block, data, offset);
                TimedMove(series, width, block, data, offset);
            }
        });
    }
    platform::dos::Free(block);
    return result;
}

core::TestResult EmsAccessTest(core::TestId test) {
    if (!core::EmsPresent()) return {};
    uint16_t block;
    if (!GetWorkBlock(&block)) return {};
    uint16_t handle;
    if (platform::ems::AllocatePages(1, &handle) != 0) {
        // The manager has no page for us: this test has no value, like any other test
        // whose memory is refused, and the run goes on.
        platform::dos::Free(block);
        return {};
    }
    platform::ems::MapPage(0, 0, handle);  // the status is of no interest
    const uint16_t frame = core::EmsPageFrame();
    core::TestResult result;
    if (CanRun(test)) {
        const int width = WidthOf(test);
        result = core::MedianSeriesScore([&](core::BurstSeries& series) {
            for (int pass = 1; pass <= 4; ++pass) {
                for (int j = 0; j < 25; ++j) {
                    uint16_t offset = uint16_t(j * MoveBlockSize);
                    TimedMove(series, width, frame, block, offset);
                    // The 32-bit test writes twice and reads nothing.
                    if (Is32BitTest(test))
                        TimedMove(series, width, frame, block, offset);
                    else
                        TimedMove(series, width, block, frame, offset);
                }
            }
        });
    }
    platform::ems::ReleasePages(handle);
    platform::dos::Free(block);
    return result;
}

core::TestResult VideoRamWriteTest(core::TestId test) {
    uint16_t block;
    if (!GetWorkBlock(&block)) return {};
    // The block gets the screen first, so writing it back leaves the screen as it was.
    uint8_t cells[4000];
    platform::mem::CopyOut(ui::ScreenSegment, 0, cells, sizeof cells);
    platform::mem::CopyIn(block, 0, cells, sizeof cells);
    core::TestResult result;
    if (CanRun(test)) {
        const int width = WidthOf(test);
        result = core::MedianSeriesScore([&](core::BurstSeries& series) {
            for (int pass = 1; pass <= 20; ++pass) {
                for (int j = 0; j < 5; ++j) {
                    uint16_t offset = uint16_t(j * MoveBlockSize);
                    TimedMove(series, width, ui::ScreenSegment, block, offset);
                    TimedMove(series, width, ui::ScreenSegment, block, offset);
                }
            }
        });
    }
    platform::dos::Free(block);
    return result;
}

core::TestResult RomReadTest(core::TestId test) {
    uint16_t block;
    if (!GetWorkBlock(&block)) return {};
    core::TestResult result;
    if (CanRun(test)) {
        const int width = WidthOf(test);
        result = core::MedianSeriesScore([&](core::BurstSeries& series) {
            for (int pass = 1; pass <= 20; ++pass) {
                for (int j = 0; j < 10; ++j) {
                    uint16_t offset = uint16_t(j * MoveBlockSize);
                    TimedMove(series, width, block, RomTestSegment, offset);
                }
            }
        });
    }
    platform::dos::Free(block);
    return result;
}

}  // namespace bench
