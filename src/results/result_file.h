#pragma once
// The result file TESTRESU.LTS: its format, reading it into a table, its bytes and its
// companion's text from a table, the save of a table, and this run's entry. Nothing here
// draws or asks: what the user is told of it is result_dialogs' to say.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// Replaces the table's entries with the records of `fileName` (TESTRESU.LTS, or another
// result file while an import lists it) and their precise values from the file's
// companion. Opens read-only. Loading TESTRESU.LTS itself also takes its tail, notes what
// it held for the save and marks the table as unchanged. False, and no entries, for a
// file that is missing or no regular file.
bool LoadResultFile(EntryTable& table, const char* fileName);
// What a load took from a file and what it left there: whether it could be opened at
// all, whole records behind the 170th (a file longer than the program writes), and bytes
// behind the last whole record (one cut short, a stray byte); whether the companion was
// there, and whether it had lines that did not read, whose precise values went to no
// entry.
struct SourceRead {
    bool opened = false;
    uint64_t recordsBeyond = 0;
    uint64_t bytesLeft = 0;
    bool companionExisted = false;
    bool companionDamaged = false;
};
// The same for an import's source, which is never taken for TESTRESU.LTS itself, even
// under that name.
SourceRead LoadImportSource(EntryTable& table, const char* fileName);
// What a file is by the rules LoadResultFile reads it with: missing; one it reads whole
// (an empty file too, which holds no entry); no regular file, or one that cannot be
// read; one whose header is none of the result file's; or a result file longer than the
// table and its kept tail hold, which a save would keep aside instead of replacing.
enum class ResultFileKind { Missing, Readable, NotAFile, NotAResultFile, TooLong };
ResultFileKind ExamineResultFile(const char* fileName);

// The new TESTRESU.LTS for the table, byte for byte: entries nobody touched exactly as
// they were read, the kept tail behind them; this run's entry left out when its scores
// are abandoned.
std::string ResultFileBytes(const EntryTable& table, bool leaveOutThisRun);
// The table saved to TESTRESU.LTS and its companion under the save's lock
// (SaveResultFiles); `waiting` is called once when another copy holds the lock.
SaveReport WriteResultFiles(const EntryTable& table, bool leaveOutThisRun,
                            void (*waiting)() = nullptr);
// The save for a caller without screens (the command line): under the save's lock,
// `fileName` is read afresh into a table of its own with its companion, as TESTRESU.LTS
// is at start-up, `change` makes its change to that table, and the table is written back
// as the save at exit writes it: the same lock, backups, companion and checks. When
// `change` returns false nothing is written (SaveResult::NotWritten).
SaveReport UpdateResultFile(const char* fileName,
                            const std::function<bool(EntryTable& table)>& change);

// This run's entry as a record of the result file, under `name` (at most 29
// characters): the processor and coprocessor identified now, the BIOS model byte and
// the run's classic scores.
ResultEntry ThisRunRecord(const core::Run& run, const char* name);
// The run's scores appended under the placeholder name, marked as this run's and
// selected; false when the table is full.
bool AppendThisRun(EntryTable& table, const core::Run& run);
// Tests that had no result when this run's entry joined the table and have one in the
// run now (a later view measured them) go to the entry too, so that what is saved is
// what the screens show.
void TakeLateResults(EntryTable& table, const core::Run& run);

}  // namespace results
