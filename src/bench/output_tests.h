#pragma once
// The BIOS and DOS output tests: scrolling, character output, teletype, DOS console and
// the ANSI driver, each one tick-timed run of screen output. Hundredths of a second.
#include <cstdint>

#include "core/catalogue.h"

namespace bench {

// Two block letters drawn by the ANSI driver test, in code page 437; AnsiLogoSkip marks
// a cell that is not drawn (it keeps what the cell to its right left there one step
// earlier, as the logo moves right one column per step).
constexpr int AnsiLogoRows = 6;
constexpr int AnsiLogoColumns = 14;
constexpr uint8_t AnsiLogoSkip = 'x';
extern const uint8_t AnsiLogo[AnsiLogoRows][AnsiLogoColumns];

// The whole text screen into RegionStore and back.
void SaveTestScreen();
void RestoreTestScreen();

constexpr int ScrollDirectionUp = 0, ScrollDirectionDown = 1;
core::TestResult BiosScrollTest(int direction);  // 256 scrolls of one line, one per attribute
core::TestResult BiosOutputTest();               // 10,400 cells with cursor moves
core::TestResult BiosTeletypeTest();             // 10,000 teletype stars from the bottom line
core::TestResult DosOutputScrollTest();          // 10,000 DOS stars from the bottom line
core::TestResult DosOutputNoScrollTest();        // 5 times 1,999 DOS stars from the top
core::TestResult AnsiDriverTest();               // 100 logo steps; 0 without an ANSI driver

// ESC [ row ; column f through DOS string output: 1-based, row first.
void AnsiMoveCursor(int column, int row);
void AnsiLogoStep(int step);  // 0-99

}  // namespace bench
