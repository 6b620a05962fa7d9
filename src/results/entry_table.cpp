#include "results/entry_table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "platform/board/memory.h"

namespace results {

EntryTableData EntryTable;
uint16_t SelectedEntry = 0;
bool TableChanged = false;

namespace {
constexpr size_t NameBytes = sizeof ResultEntry::name;

// What the table keeps beside each entry; the result file has no room for any of it.
struct Besides {
    core::PreciseSet precise;
    char storedName[NameBytes];  // the name bytes of the record the entry was read from
    bool hasStoredName;
    bool thisRun;
};
static_assert(std::is_trivially_copyable_v<Besides>, "lent as bytes");
// One per slot of the table, and one for its swap slot.
Besides Beside[EntryCapacity + 1];
constexpr int SwapSlot = EntryCapacity;

Besides Nothing(const core::PreciseSet& precise) {
    Besides b{};
    b.precise = precise;
    return b;
}

void ClearBesides() {
    for (Besides& b : Beside) b = Nothing(core::NoPreciseSet());
}

// A name as the table keeps it: terminated within its 30 bytes, zeros behind the
// terminator (zeros let names compare and print safely).
void Tidy(char* name) {
    name[NameBytes - 1] = 0;
    const size_t n = std::strlen(name);
    std::memset(name + n, 0, NameBytes - n);
}

bool Append(const ResultEntry& entry, const Besides& besides) {
    if (EntryTable.count >= EntryCapacity) return false;
    Beside[EntryTable.count] = besides;
    EntryTable.entries[EntryTable.count++] = entry;
    return true;
}
}  // namespace

const core::PreciseSet& PreciseOf(int index) { return Beside[index].precise; }
void SetPrecise(int index, const core::PreciseSet& precise) { Beside[index].precise = precise; }
void SetEntryScore(int index, core::TestId test, uint32_t value, double precise) {
    EntryTable.entries[index].scores[test] = value;
    Beside[index].precise[size_t(test)] = precise;
}

void ClearTable() {
    EntryTable.count = 0;
    SelectedEntry = 0;
}

bool AppendEntry(const ResultEntry& entry, const core::PreciseSet& precise) {
    return Append(entry, Nothing(precise));
}

bool AppendStoredEntry(const ResultEntry& record, const core::PreciseSet& precise) {
    Besides b = Nothing(precise);
    std::memcpy(b.storedName, record.name, NameBytes);
    b.hasStoredName = true;
    ResultEntry entry = record;
    Tidy(entry.name);
    return Append(entry, b);
}

ResultEntry FileRecordOf(int index) {
    ResultEntry record = EntryTable.entries[index];
    if (Beside[index].hasStoredName)
        std::memcpy(record.name, Beside[index].storedName, NameBytes);
    else
        Tidy(record.name);
    return record;
}

void RemoveEntry(int index) {
    if (index < 0 || index >= EntryTable.count) return;
    const int behind = EntryTable.count - index - 1;
    std::memmove(&EntryTable.entries[index], &EntryTable.entries[index + 1],
                 size_t(behind) * sizeof(ResultEntry));
    std::copy(Beside + index + 1, Beside + EntryTable.count, Beside + index);
    --EntryTable.count;
}

void SwapEntries(int a, int b) {
    EntryTable.swap = EntryTable.entries[a];
    EntryTable.entries[a] = EntryTable.entries[b];
    EntryTable.entries[b] = EntryTable.swap;
    Beside[SwapSlot] = Beside[a];
    Beside[a] = Beside[b];
    Beside[b] = Beside[SwapSlot];
}

void SetEntryName(int index, const char (&name)[NameBytes]) {
    char now[NameBytes], next[NameBytes];
    std::memcpy(now, EntryTable.entries[index].name, NameBytes);
    std::memcpy(next, name, NameBytes);
    Tidy(now);
    Tidy(next);
    if (std::memcmp(now, next, NameBytes) != 0) Beside[index].hasStoredName = false;
    std::memcpy(EntryTable.entries[index].name, name, NameBytes);
}

void MarkThisRun(int index) { Beside[index].thisRun = true; }
bool IsThisRunEntry(int index) {
    return index >= 0 && index < EntryTable.count && Beside[index].thisRun;
}

void SelectEntry(int index) { SelectedEntry = uint16_t(index); }
void MarkTableChanged() { TableChanged = true; }
void MarkTableAsInFile() { TableChanged = false; }

KeepSelection::KeepSelection() : selected(SelectedEntry), exceptions(std::uncaught_exceptions()) {}

KeepSelection::~KeepSelection() {
    if (std::uncaught_exceptions() == exceptions) SelectedEntry = selected;
}

LentTable::LentTable(uint16_t block)
    : segment(block),
      count(EntryTable.count),
      selected(SelectedEntry),
      changed(TableChanged),
      besides(reinterpret_cast<const unsigned char*>(Beside),
              reinterpret_cast<const unsigned char*>(Beside + EntryCapacity)),
      lent(true),
      exceptions(std::uncaught_exceptions()) {
    platform::mem::CopyIn(segment, 0, EntryTable.entries, sizeof EntryTable.entries);
}

LentTable::~LentTable() {
    if (std::uncaught_exceptions() == exceptions) GiveBack();
}

void LentTable::GiveBack() {
    if (!lent) return;
    lent = false;
    platform::mem::CopyOut(segment, 0, EntryTable.entries, sizeof EntryTable.entries);
    std::memcpy(Beside, besides.data(), besides.size());
    EntryTable.count = count;
    SelectedEntry = selected;
    TableChanged = changed;
}

void ResetEntryState() {
    std::memset(&EntryTable, 0, sizeof EntryTable);
    ClearBesides();
    SelectedEntry = 0;
    TableChanged = false;
}

}  // namespace results
