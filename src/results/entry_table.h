#pragma once
// The result entries in memory, as a value: the program keeps one table (what
// TESTRESU.LTS holds, with its changes) and hands it to the screens, the sheet and the
// result file; an import's source, a list or a report is a table of its own. Read its
// fields; change them through the operations below, which keep what lies beside the
// entries in step.
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "results/result_save.h"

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
constexpr size_t NameBytes = sizeof ResultEntry::name;

// What the table keeps beside each entry; the result file has no room for any of it.
struct Besides {
    // The entry's precise values: none for an entry read from a file without them.
    core::PreciseSet precise = core::NoPreciseSet();
    char storedName[NameBytes] = {};  // the name bytes of the record the entry was read from
    bool hasStoredName = false;
    bool thisRun = false;  // the entry AddThisRun made for this run's scores
};

struct EntryTable {
    ResultEntry entries[EntryCapacity] = {};
    ResultEntry swap = {};  // the slot behind the table, used by the sort
    uint16_t count = 0;
    // One per slot of the table, and one for its swap slot.
    Besides beside[EntryCapacity + 1];
    // The entry under the picker bar: where the next picker starts, and the entry rename
    // and delete act on (SelectedEntry).
    uint16_t selectedEntry = 0;
    // The table holds changes that are not in the result file (TableChanged).
    bool tableChanged = false;
    // This run's scores have gone to the table, or a full table refused them
    // (ThisComputerAdded).
    bool thisComputerAdded = false;
    // What TESTRESU.LTS held behind the records the table has room for: records beyond
    // the 170th and a last record cut short, up to MaxTailBytes. They are kept byte for
    // byte and written back behind the table's records, so a save never throws away what
    // the user had (ResultFileTail).
    std::vector<uint8_t> resultFileTail;
    // The name this run's entry went into TESTRESU.LTS under at the save at exit; ""
    // while it is not in the file.
    std::string thisRunSavedAs;
    // Rows of its companion that went to no entry: written back at the save.
    std::string keptCompanionRows;
    // What TESTRESU.LTS and its companion held when the table was read from them.
    LoadedResultFile loaded;
};

// "■This Computer■": the run's own entry until it gets its name.
constexpr const char PlaceholderName[] = "\xFEThis Computer\xFE";

// Each entry's precise values, beside it in the table.
const core::PreciseSet& PreciseOf(const EntryTable& table, int index);
void SetPrecise(EntryTable& table, int index, const core::PreciseSet& precise);
// One test's classic and precise value of an entry.
void SetEntryScore(EntryTable& table, int index, core::TestId test, uint32_t value, double precise);

void ClearTable(EntryTable& table);  // no entries, entry 0 selected
// False, and nothing changes, when full.
bool AppendEntry(EntryTable& table, const ResultEntry& entry,
                 const core::PreciseSet& precise = core::NoPreciseSet());
// A record as a result file holds it. The table keeps its name terminated, with zeros
// behind, so that it compares and prints safely; the record's own 30 name bytes (a
// 30-character name without terminator, or whatever stood behind the terminator) are
// kept beside it and go back into the file for as long as the name is not changed.
bool AppendStoredEntry(EntryTable& table, const ResultEntry& record,
                       const core::PreciseSet& precise = core::NoPreciseSet());
// The entry as it is written to a result file.
ResultEntry FileRecordOf(const EntryTable& table, int index);
void RemoveEntry(EntryTable& table, int index);     // the entries behind it move up one place
void SwapEntries(EntryTable& table, int a, int b);  // through the swap slot behind the table
// All 30 bytes. A name that reads as before (an Enter on an untouched name) keeps the
// stored bytes.
void SetEntryName(EntryTable& table, int index, const char (&name)[NameBytes]);
// The entry AddThisRun made for this run's scores: marked beside the table, so the mark
// stays with the entry through rename, delete, sort and import, and never reaches a file.
void MarkThisRun(EntryTable& table, int index);
bool IsThisRunEntry(const EntryTable& table, int index);
void SelectEntry(EntryTable& table, int index);
void MarkTableChanged(EntryTable& table);
void MarkTableAsInFile(EntryTable& table);  // just read from TESTRESU.LTS

// Puts the table's selectedEntry back at the end of a scope, for the menus that give it
// back as they found it. A scope left by an exception (a program end) leaves it as it
// stands: nothing runs after it that would read the selection.
struct KeepSelection {
    explicit KeepSelection(EntryTable& table);
    ~KeepSelection();
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    EntryTable& table;
    uint16_t selected;
    int exceptions;
};

// The table lent to an operation that lists other entries in its slots (the import
// lists another file there): the entries wait in the caller's DOS memory block of at
// least 64 KB, and the slots, the count, the selection and tableChanged come back from
// there at GiveBack() or at the end of the scope, whichever is first. A program end
// leaves everything as it stands.
struct LentTable {
    LentTable(EntryTable& table, uint16_t segment);
    ~LentTable();
    LentTable(const LentTable&) = delete;
    LentTable& operator=(const LentTable&) = delete;
    void GiveBack();
    EntryTable& table;
    uint16_t segment, count, selected;
    bool changed;
    // What the table keeps beside the entries (precise values, stored names, the mark of
    // this run's entry), copied whole: not in the DOS block, the PC never had them.
    std::vector<Besides> besides;
    bool lent;
    int exceptions;
};

}  // namespace results
