#pragma once
// The printed result sheet of a comparison: to PRN or to a file.
#include <cstdint>

#include "results/entry_table.h"
#include "results/result_screens.h"

namespace results {

enum SheetStyle : int {
    SheetGraphics = 1,  // box-drawing characters
    SheetAscii = 2,     // plain lines, first computer only
};

// The print menu of the comparison (F10); the computers are entry indices of the table,
// and the mode the comparison's (two entries side by side, or the first against the
// index PCs). The sheet goes to the output device of `choices`, which the menu changes.
void PrintChoices(EntryTable& table, ResultChoices& choices, ComparisonMode mode, uint16_t first,
                  uint16_t second);
void AskOutputDevice(ResultChoices& choices);
void PrintResultSheet(const EntryTable& table, const char* outputDevice, SheetStyle style,
                      ComparisonMode mode, uint16_t first, uint16_t second);

}  // namespace results
