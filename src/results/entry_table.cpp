#include "results/entry_table.h"

#include <cstring>

namespace results {

EntryTableData EntryTable;
uint16_t SelectedEntry = 0;
uint16_t TableChanged = 0;
uint16_t ThisComputerAdded = 0;

void ResetEntryState() {
    std::memset(&EntryTable, 0, sizeof EntryTable);
    SelectedEntry = 0;
    TableChanged = 0;
    ThisComputerAdded = 0;
}

}  // namespace results
