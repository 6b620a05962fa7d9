#pragma once
// The frame every hardware page shares.
#include <cstdint>

namespace hwinfo {

// "╟", 78 times "─", "╢": written from column 0 it joins the frame's side lines.
extern const char SeparatorRow[81];

// Clears the screen, draws the frame with the title and puts the cursor at `cursor`
// (row high byte, column low byte).
void ReportScreen(const char* title, uint16_t cursor);

}  // namespace hwinfo
