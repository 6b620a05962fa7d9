#pragma once
// Appending chosen entries of another result file to the table.
#include "results/entry_table.h"

namespace results {

void ImportEntries(EntryTable& table);

}  // namespace results
