#pragma once
// The result file TESTRESU.LTS: loading at start-up, saving at exit, this run's entry.
#include <cstdint>
#include <vector>

namespace results {

// Replaces the table with the records of ResultFileName; reportMissing = 1 reports a
// missing file with a message. Never draws anything otherwise (it runs before the
// screen is set up).
void LoadResultFile(int reportMissing);
// 1 when the program may end, 0 when the user backed out. Ends the program with
// status 1 when the result file cannot be written.
int SaveOnExit();
// Asks for the name of the first entry that bears the placeholder name.
void AskComputerName();
// Appends CurrentScores under the placeholder name (the caller sets ThisComputerAdded).
void AddThisRun();

// What TESTRESU.LTS holds behind the records the table has room for: records beyond
// the 170th and a last record cut short. They are kept byte for byte and written back
// behind the table's records, so a save never throws away what the user had.
extern std::vector<uint8_t> ResultFileTail;

// True for the entry AddThisRun made in this run, while it still has the placeholder
// name (it carries a mark behind the name's terminator that no loaded entry has).
bool IsThisRunEntry(int index);

// The name the new file is written under before it replaces TESTRESU.LTS.
constexpr const char* SaveTempFile = "TESTRESU.$$$";

void ResetResultFileState();

}  // namespace results
