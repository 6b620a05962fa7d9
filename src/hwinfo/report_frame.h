#pragma once
// The frame every hardware page shares.
#include <cstdint>

#include "ui/box_chars.h"

namespace hwinfo {

// "╟", 78 times "─", "╢": written from column 0 it joins the frame's side lines.
constexpr auto SeparatorRow =
    ui::box::Text(ui::box::RuleLeft, ui::box::Repeat<78>(ui::box::RuleLine), ui::box::RuleRight);

// Clears the screen, draws the frame with the title and puts the cursor at `cursor`
// (row high byte, column low byte).
void ReportScreen(const char* title, uint16_t cursor);

}  // namespace hwinfo
