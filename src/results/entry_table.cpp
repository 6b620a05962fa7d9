#include "results/entry_table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "platform/board/memory.h"

namespace results {

namespace {
static_assert(std::is_trivially_copyable_v<Besides>, "kept beside the entries as they move");
constexpr int SwapSlot = EntryCapacity;

Besides Nothing(const core::PreciseSet& precise) {
    Besides b;
    b.precise = precise;
    return b;
}

// A name as the table keeps it: terminated within its 30 bytes, zeros behind the
// terminator (zeros let names compare and print safely).
void Tidy(char* name) {
    // The last byte is zeroed first so that strlen stops inside the array; a name that fills all
    // 30 bytes loses its last character here.
    name[NameBytes - 1] = 0;
    const size_t n = std::strlen(name);
    std::memset(name + n, 0, NameBytes - n);
}

bool Append(EntryTable& table, const ResultEntry& entry, const Besides& besides) {
    if (table.count >= EntryCapacity) return false;
    table.beside[table.count] = besides;
    table.entries[table.count++] = entry;
    return true;
}
}  // namespace

const core::PreciseSet& PreciseOf(const EntryTable& table, int index) {
    return table.beside[index].precise;
}
void SetPrecise(EntryTable& table, int index, const core::PreciseSet& precise) {
    table.beside[index].precise = precise;
}
void SetEntryScore(EntryTable& table, int index, core::TestId test, uint32_t value,
                   double precise) {
    table.entries[index].scores[test] = value;
    table.beside[index].precise[size_t(test)] = precise;
}

void ClearTable(EntryTable& table) {
    table.count = 0;
    table.selectedEntry = 0;
}

bool AppendEntry(EntryTable& table, const ResultEntry& entry, const core::PreciseSet& precise) {
    return Append(table, entry, Nothing(precise));
}

bool AppendStoredEntry(EntryTable& table, const ResultEntry& record,
                       const core::PreciseSet& precise) {
    Besides b = Nothing(precise);
    std::memcpy(b.storedName, record.name, NameBytes);
    b.hasStoredName = true;
    ResultEntry entry = record;
    Tidy(entry.name);
    return Append(table, entry, b);
}

ResultEntry FileRecordOf(const EntryTable& table, int index) {
    ResultEntry record = table.entries[index];
    if (table.beside[index].hasStoredName)
        std::memcpy(record.name, table.beside[index].storedName, NameBytes);
    else
        Tidy(record.name);
    return record;
}

void RemoveEntry(EntryTable& table, int index) {
    if (index < 0 || index >= table.count) return;
    const int behind = table.count - index - 1;
    std::memmove(&table.entries[index], &table.entries[index + 1],
                 size_t(behind) * sizeof(ResultEntry));
    std::copy(table.beside + index + 1, table.beside + table.count, table.beside + index);
    --table.count;
}

void SwapEntries(EntryTable& table, int a, int b) {
    table.swap = table.entries[a];
    table.entries[a] = table.entries[b];
    table.entries[b] = table.swap;
    table.beside[SwapSlot] = table.beside[a];
    table.beside[a] = table.beside[b];
    table.beside[b] = table.beside[SwapSlot];
}

void SetEntryName(EntryTable& table, int index, const char (&name)[NameBytes]) {
    char now[NameBytes], next[NameBytes];
    std::memcpy(now, table.entries[index].name, NameBytes);
    std::memcpy(next, name, NameBytes);
    Tidy(now);
    Tidy(next);
    if (std::memcmp(now, next, NameBytes) != 0) table.beside[index].hasStoredName = false;
    std::memcpy(table.entries[index].name, name, NameBytes);
}

void MarkThisRun(EntryTable& table, int index) { table.beside[index].thisRun = true; }
bool IsThisRunEntry(const EntryTable& table, int index) {
    return index >= 0 && index < table.count && table.beside[index].thisRun;
}

void SelectEntry(EntryTable& table, int index) { table.selectedEntry = uint16_t(index); }
void MarkTableChanged(EntryTable& table) { table.tableChanged = true; }
void MarkTableAsInFile(EntryTable& table) { table.tableChanged = false; }

KeepSelection::KeepSelection(EntryTable& kept)
    : table(kept), selected(kept.selectedEntry), exceptions(std::uncaught_exceptions()) {}

KeepSelection::~KeepSelection() {
    if (std::uncaught_exceptions() == exceptions) table.selectedEntry = selected;
}

LentTable::LentTable(EntryTable& lentTable, uint16_t block)
    : table(lentTable),
      segment(block),
      count(lentTable.count),
      selected(lentTable.selectedEntry),
      changed(lentTable.tableChanged),
      besides(lentTable.beside, lentTable.beside + EntryCapacity),
      lent(true),
      exceptions(std::uncaught_exceptions()) {
    platform::mem::CopyIn(segment, 0, table.entries, sizeof table.entries);
}

LentTable::~LentTable() {
    if (std::uncaught_exceptions() == exceptions) GiveBack();
}

void LentTable::GiveBack() {
    if (!lent) return;
    lent = false;
    platform::mem::CopyOut(segment, 0, table.entries, sizeof table.entries);
    std::copy(besides.begin(), besides.end(), table.beside);
    table.count = count;
    table.selectedEntry = selected;
    table.tableChanged = changed;
}

}  // namespace results
