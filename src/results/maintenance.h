#pragma once
// Rename, delete, undo and sort: changes to the table in memory only; the file is
// written at exit.
#include "core/run.h"
#include "results/entry_table.h"

namespace results {

void RenameEntry(EntryTable& table);  // the table's selected entry
void DeleteEntry(EntryTable& table);  // the table's selected entry, after a question
// The table as the result file holds it, with this run's entry again once `run` has all
// its groups.
void UndoAllChanges(EntryTable& table, const core::Run& run);
void SortEntries(EntryTable& table);  // by name, byte by byte

}  // namespace results
