#pragma once
// The result file TESTRESU.LTS: loading at start-up, saving at exit, this run's entry.
#include <cstdint>
#include <vector>

namespace results {

constexpr const char* ResultFile = "TESTRESU.LTS";
constexpr const char* BackupFile = "TESTRESU.BAK";

// The first bytes of a result file that tell its format.
constexpr int HeaderBytes = 20;
// Where the records start, judged by the first `got` bytes of a file (HeaderBytes of
// them read): 20 after one of the four version headers, 13 after the older header,
// -1 for anything else.
int RecordStart(const uint8_t* head, uint16_t got);
// A name as it is kept: terminated within its 30 bytes, zeros behind the terminator
// (those bytes mean nothing; zeros let names compare and print safely and keep stray
// memory out of the file).
void TidyName(char* name);

enum class MissingFile { Silent, Reported };
// Replaces the table with the records of `fileName` (TESTRESU.LTS, or another result
// file while an import lists it); a missing file is reported with a message when asked.
// Loading TESTRESU.LTS itself also takes its tail and marks the table as unchanged.
// Draws nothing otherwise: at start-up it runs before the screen is set up.
void LoadResultFile(const char* fileName, MissingFile missing);
// True when the program may end, false when the user backed out. Ends the program
// with status 1 when the result file cannot be written.
bool SaveOnExit();
// Asks for the name of the first entry that bears the placeholder name.
void AskComputerName();
// Appends CurrentScores under the placeholder name, or says that the table is full.
void AddThisRun();

// 1 once this run's scores have gone to the table (or a full table refused them).
// Written here only.
extern uint16_t ThisComputerAdded;
// Once all three groups have run, this run's scores join the table: once per run, and
// again after the undo read the table back from the file.
void AddThisRunOnce();
// The undo: the table as TESTRESU.LTS holds it, with this run's scores appended again
// when all groups have run (the file never holds them).
void ReloadResultFile();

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
