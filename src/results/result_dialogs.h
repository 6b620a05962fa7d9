#pragma once
// What the user is asked and told about the result file and this run's entry: the save
// at exit with its messages, the name of this run's entry, this run's entry joining the
// table, and the undo's reading of the file. The file's own code (result_file) says
// nothing; these screens decide what to say of what it did.
#include "core/run.h"
#include "results/entry_table.h"

namespace results {

// True when the program may end, false when the user backed out; `run` tells whether
// this run's scores are there to be saved. Ends the program with status 1 when the
// result file cannot be written; the files on disk then stay as they were.
bool SaveOnExit(EntryTable& table, const core::Run& run);
// Asks for the name of this run's entry while it still bears the placeholder name; an
// entry of the file that bears it (saved under it by an earlier run) is not this run's.
void AskComputerName(EntryTable& table);
// Appends the run's scores under the placeholder name, or says that the table is full;
// says so too when they fill it.
void AddThisRun(EntryTable& table, const core::Run& run);
// Once all three groups have run, this run's scores join the table: once per run, and
// again after the undo read the table back from the file. Afterwards the entry takes
// what later views measured of tests that had no result when it joined.
void KeepThisRun(EntryTable& table, const core::Run& run);
// The undo: the table as TESTRESU.LTS holds it, with this run's scores appended again
// when all groups have run (the file never holds them); a missing file is said.
void ReloadResultFile(EntryTable& table, const core::Run& run);
// "Benchmark Results File Not Found!", under its own help topic.
void TellResultFileNotFound();

void ResetResultDialogs();  // no window of a waiting save open

}  // namespace results
