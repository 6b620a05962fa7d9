#pragma once
// The result entries in memory and the program state that decides what is written at
// exit. This file alone writes them: everything else reads them here and changes them
// through the operations below.
#include <cstdint>
#include <vector>

#include "core/catalogue.h"

namespace results {

// 172 bytes, the same layout in memory and in the result file (little-endian).
#pragma pack(push, 1)
struct ResultEntry {
    char name[30];             // zero-terminated, at most 29 characters
    uint16_t processorType;    // ProcessorType code
    uint16_t coprocessorType;  // CoprocessorType code
    uint16_t modelByte;        // BIOS model byte of the computer that made the entry
    uint32_t scores[core::TestCount];
};
#pragma pack(pop)
static_assert(sizeof(ResultEntry) == 172, "result file records are 172 bytes");

constexpr int EntryCapacity = 170;
struct EntryTableData {
    ResultEntry entries[EntryCapacity];
    ResultEntry swap;  // the slot behind the table, used by the sort
    uint16_t count;
};
extern EntryTableData EntryTable;

// "■This Computer■": the run's own entry until it gets its name.
constexpr const char PlaceholderName[] = "\xFEThis Computer\xFE";

// The entry under the picker bar: where the next picker starts, and the entry rename
// and delete act on.
extern uint16_t SelectedEntry;
// 1 when the table holds changes that are not in the result file.
extern bool TableChanged;

// Each entry's precise values, beside it in the table (the result file has no room for
// them): none for an entry read from a file without them.
const core::PreciseSet& PreciseOf(int index);
void SetPrecise(int index, const core::PreciseSet& precise);
// One test's classic and precise value of an entry.
void SetEntryScore(int index, core::TestId test, uint32_t value, double precise);

void ClearTable();  // no entries, entry 0 selected
// False, and nothing changes, when full.
bool AppendEntry(const ResultEntry& entry, const core::PreciseSet& precise = core::NoPreciseSet());
// A record as a result file holds it. The table keeps its name terminated, with zeros
// behind, so that it compares and prints safely; the record's own 30 name bytes (a
// 30-character name without terminator, or whatever stood behind the terminator) are
// kept beside it and go back into the file for as long as the name is not changed.
bool AppendStoredEntry(const ResultEntry& record,
                       const core::PreciseSet& precise = core::NoPreciseSet());
// The entry as it is written to a result file.
ResultEntry FileRecordOf(int index);
void RemoveEntry(int index);     // the entries behind it move up one place
void SwapEntries(int a, int b);  // through the swap slot behind the table
// All 30 bytes. A name that reads as before (an Enter on an untouched name) keeps the
// stored bytes.
void SetEntryName(int index, const char (&name)[sizeof ResultEntry::name]);
// The entry AddThisRun made for this run's scores: marked beside the table, so the mark
// stays with the entry through rename, delete, sort and import, and never reaches a file.
void MarkThisRun(int index);
bool IsThisRunEntry(int index);
void SelectEntry(int index);
void MarkTableChanged();
void MarkTableAsInFile();  // just read from TESTRESU.LTS

// Puts SelectedEntry back at the end of a scope, for the menus that give it back as they
// found it. A scope left by an exception (a program end) leaves it as it stands: nothing
// runs after it that would read the selection.
struct KeepSelection {
    KeepSelection();
    ~KeepSelection();
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    uint16_t selected;
    int exceptions;
};

// The table lent to an operation that lists other entries in its slots (the import
// lists another file there): the entries wait in the caller's DOS memory block of at
// least 64 KB, and the slots, the count, SelectedEntry and TableChanged come back from
// there at GiveBack() or at the end of the scope, whichever is first. A program end
// leaves everything as it stands.
struct LentTable {
    explicit LentTable(uint16_t segment);
    ~LentTable();
    LentTable(const LentTable&) = delete;
    LentTable& operator=(const LentTable&) = delete;
    void GiveBack();
    uint16_t segment, count, selected;
    bool changed;
    // What the table keeps beside the entries (precise values, stored names, the mark of
    // this run's entry), copied whole: not in the DOS block, the PC never had them.
    std::vector<unsigned char> besides;
    bool lent;
    int exceptions;
};

// Everything above back to its value at program start.
void ResetEntryState();

}  // namespace results
