#pragma once
// Two stored entries side by side, or one against the index PCs, on the result screens.
#include <cstdint>

namespace results {

// The comparison type menu and its pickers, then the view.
void SelectComparison();
// The three result screens for stored entries until ESC; F10 prints.
void CompareView(uint16_t first, uint16_t second);

}  // namespace results
