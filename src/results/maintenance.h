#pragma once
// Rename, delete, undo and sort: changes to the table in memory only; the file is
// written at exit.

namespace results {

void RenameEntry();     // entry SelectedEntry
void DeleteEntry();     // entry SelectedEntry, after a question
void UndoAllChanges();  // the table as the result file holds it
void SortEntries();     // by name, byte by byte

}  // namespace results
