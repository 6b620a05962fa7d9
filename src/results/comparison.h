#pragma once
// Two stored entries side by side, or one against the index PCs, on the result screens.
#include <cstdint>

#include "results/entry_table.h"
#include "results/result_screens.h"

namespace results {

// The comparison type menu and its pickers, then the view.
void SelectComparison(EntryTable& table, ResultChoices& choices);
// What the result screens show of stored entries: `first` and `second` side by side
// (TwoEntries), or `first` against the index PCs (AgainstIndexPcs).
ResultView ComparedEntries(const EntryTable& table, ComparisonMode mode, uint16_t first,
                           uint16_t second);
// The three result screens for stored entries until ESC; F10 prints.
void CompareView(EntryTable& table, ResultChoices& choices, ComparisonMode mode, uint16_t first,
                 uint16_t second);

}  // namespace results
