#pragma once
// The memory access tests: 200 timed copies of 652 bytes each, in 8-, 16- and 32-bit
// units, for RAM, expanded memory, video RAM and the system ROM.
#include <cstdint>

#include "core/catalogue.h"
#include "core/timing.h"

namespace bench {

constexpr uint16_t MoveBlockSize = 652;
constexpr uint16_t WorkBlockParagraphs = 4096;  // 64 KB
constexpr uint16_t RomTestSegment = 0xFE00;

// The BurstCount of copying MoveBlockSize bytes from source:offset to
// destination:offset in units of the width (8, 16, 32), upward.
// The series form adds it to the bursts of a test, classic and exact.
core::BurstCount TimedMove(int width, uint16_t destination, uint16_t source, uint16_t offset);
core::BurstCount TimedMove(core::BurstSeries& series, int width, uint16_t destination,
                           uint16_t source, uint16_t offset);

// Each takes the TestIds of its three widths; no result when the test cannot run.
core::TestResult RamAccessTest(core::TestId test);
core::TestResult EmsAccessTest(core::TestId test);
core::TestResult VideoRamWriteTest(core::TestId test);
core::TestResult RomReadTest(core::TestId test);

}  // namespace bench
