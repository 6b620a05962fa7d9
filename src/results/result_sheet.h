#pragma once
// The printed result sheet of a comparison: to PRN or to a file.
#include <cstdint>

#include "results/result_screens.h"

namespace results {

enum SheetStyle : int {
    SheetGraphics = 1,  // box-drawing characters
    SheetAscii = 2,     // plain lines, first computer only
};

constexpr int OutputDeviceLength = 50;
extern char OutputDevice[OutputDeviceLength + 1];  // "PRN" at start, kept until the end

// The print menu of the comparison (F10); the computers are entry indices, and the
// mode the comparison's (two entries side by side, or the first against the index PCs).
void PrintChoices(ComparisonMode mode, uint16_t first, uint16_t second);
void AskOutputDevice();
void PrintResultSheet(SheetStyle style, ComparisonMode mode, uint16_t first, uint16_t second);

void ResetSheetState();

}  // namespace results
