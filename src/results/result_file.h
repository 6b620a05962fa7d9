#pragma once
// The result file TESTRESU.LTS: loading at start-up, saving at exit, this run's entry.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/catalogue.h"
#include "core/run.h"
#include "results/entry_table.h"
#include "results/result_save.h"

namespace results {

constexpr const char* ResultFile = "TESTRESU.LTS";
constexpr const char* BackupFile = "TESTRESU.BAK";

// The first bytes of a result file that tell its format.
constexpr int HeaderBytes = 20;
// Where the records start, judged by the first `got` bytes of a file (HeaderBytes of
// them read): 20 after one of the four version headers, 13 after the older header,
// -1 for anything else.
int RecordStart(const uint8_t* head, uint16_t got);

// The most of a result file that is read: a full table and a short tail behind it.
// A longer file is read that far; the save keeps the whole of it under a name of its
// own before anything replaces it.
constexpr size_t MaxTailBytes = 4096;
constexpr size_t MaxResultFileBytes = HeaderBytes + 170 * 172 + MaxTailBytes;

enum class MissingFile { Silent, Reported };
// Replaces the table with the records of `fileName` (TESTRESU.LTS, or another result
// file while an import lists it) and their precise values from the file's companion;
// a missing file, or anything that is not a regular file, is reported with a message
// when asked. Opens read-only. Loading TESTRESU.LTS itself also takes its tail, notes
// what it held for the save and marks the table as unchanged. Draws nothing otherwise:
// at start-up it runs before the screen is set up.
void LoadResultFile(const char* fileName, MissingFile missing);
// The same for an import's source, which is never taken for TESTRESU.LTS itself, even
// under that name.
void LoadImportSource(const char* fileName, MissingFile missing = MissingFile::Reported);
// What a file is by the rules LoadResultFile reads it with: missing; one it reads whole
// (an empty file too, which holds no entry); no regular file, or one that cannot be
// read; one whose header is none of the result file's; or a result file longer than the
// table and its kept tail hold, which a save would keep aside instead of replacing.
enum class ResultFileKind { Missing, Readable, NotAFile, NotAResultFile, TooLong };
ResultFileKind ExamineResultFile(const char* fileName);
// The save for a caller without screens (the command line): under the save's lock,
// `fileName` is read afresh into the table with its companion, as TESTRESU.LTS is at
// start-up, `change` makes its change to the table, and the table is written back as
// SaveOnExit writes it: the same lock, backups, companion and checks. When `change`
// returns false nothing is written (SaveResult::NotWritten). Draws nothing.
SaveReport UpdateResultFile(const char* fileName, const std::function<bool()>& change);

// True when the program may end, false when the user backed out; `run` tells whether
// this run's scores are there to be saved. Ends the program with status 1 when the
// result file cannot be written; the files on disk then stay as they were.
bool SaveOnExit(const core::Run& run);
// Asks for the name of this run's entry while it still bears the placeholder name; an
// entry of the file that bears it (saved under it by an earlier run) is not this run's.
void AskComputerName();
// This run's entry as a record of the result file, under `name` (at most 29
// characters): the processor and coprocessor identified now, the BIOS model byte and
// the run's classic scores.
ResultEntry ThisRunRecord(const core::Run& run, const char* name);
// Appends the run's scores under the placeholder name, or says that the table is full.
void AddThisRun(const core::Run& run);

// 1 once this run's scores have gone to the table (or a full table refused them).
// Written here only.
extern bool ThisComputerAdded;
// Once all three groups have run, this run's scores join the table: once per run, and
// again after the undo read the table back from the file. A test that had no result
// when they joined and has one now (a later view measured it) goes to the entry too, so
// that what is saved is what the screens show.
void KeepThisRun(const core::Run& run);
// The undo: the table as TESTRESU.LTS holds it, with this run's scores appended again
// when all groups have run (the file never holds them).
void ReloadResultFile(const core::Run& run);

// What TESTRESU.LTS holds behind the records the table has room for: records beyond
// the 170th and a last record cut short, up to MaxTailBytes. They are kept byte for
// byte and written back behind the table's records, so a save never throws away what
// the user had.
extern std::vector<uint8_t> ResultFileTail;

void ResetResultFileState();

}  // namespace results
