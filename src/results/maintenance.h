#pragma once
// Rename, delete, undo and sort: changes to the table in memory only; the file is
// written at exit.
#include "core/run.h"

namespace results {

void RenameEntry();  // entry SelectedEntry
void DeleteEntry();  // entry SelectedEntry, after a question
// The table as the result file holds it, with this run's entry again once `run` has all
// its groups.
void UndoAllChanges(const core::Run& run);
void SortEntries();  // by name, byte by byte

}  // namespace results
