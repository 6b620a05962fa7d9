#pragma once
// Two stored entries side by side, or one against the index PCs, on the result screens.
#include <cstdint>

namespace results {

// Comparison state, written here only; the sequencer, the result screens and the
// result sheet read it.
extern uint16_t ComparisonActive;   // 1 while CompareView shows stored entries
extern uint16_t CompareTwoEntries;  // 1: two entries side by side; 0: one against the index PCs
extern uint16_t FirstEntry;         // the first computer while CompareView runs
extern uint16_t SecondEntry;        // the second computer while CompareView runs (two entries)

// The comparison type menu and its pickers, then the view.
void SelectComparison();
// The three result screens for stored entries until ESC; F10 prints.
void CompareView(uint16_t first, uint16_t second);

void ResetComparisonState();

}  // namespace results
