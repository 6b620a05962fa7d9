#pragma once
// The result file TESTRESU.LTS: loading at start-up, saving at exit, this run's entry.

namespace results {

// Replaces the table with the records of ResultFileName; missing = 1 reports a missing
// file with a message.
void LoadResultFile(int reportMissing);
// 1 when the program may end, 0 when the user backed out. Ends the program with
// status 1 when the result file cannot be written.
int SaveOnExit();
void AskComputerName();
void AddThisRun();

}  // namespace results
