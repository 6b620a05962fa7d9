#pragma once
// The printed result sheet of a comparison: to PRN or to a file.
#include <cstdint>

namespace results {

enum SheetStyle : int {
    SheetGraphics = 1,  // box-drawing characters
    SheetAscii = 2,     // plain lines, first computer only
};

constexpr int OutputDeviceLength = 50;
extern char OutputDevice[OutputDeviceLength + 1];  // "PRN" at start, kept until the end

// The print menu of the comparison (F10); the computers are entry indices.
void PrintChoices(uint16_t first, uint16_t second);
void AskOutputDevice();
void PrintResultSheet(SheetStyle style, uint16_t first, uint16_t second);

void ResetSheetState();

}  // namespace results
