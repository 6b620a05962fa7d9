#include "results/entry_table.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/memory.h"

namespace results {

EntryTableData EntryTable;
uint16_t SelectedEntry = 0;
uint16_t TableChanged = 0;

namespace {
// One set per slot of the table, and one for its swap slot.
bench::PreciseSet Precise[EntryCapacity + 1];
constexpr int SwapSlot = EntryCapacity;

void ClearPrecise() {
    for (bench::PreciseSet& p : Precise) p.fill(bench::NoPrecise);
}
}  // namespace

const bench::PreciseSet& PreciseOf(int index) { return Precise[index]; }
void SetPrecise(int index, const bench::PreciseSet& precise) { Precise[index] = precise; }

void ClearTable() {
    EntryTable.count = 0;
    SelectedEntry = 0;
}

bool AppendEntry(const ResultEntry& entry, const bench::PreciseSet& precise) {
    if (EntryTable.count >= EntryCapacity) return false;
    Precise[EntryTable.count] = precise;
    EntryTable.entries[EntryTable.count++] = entry;
    return true;
}

void RemoveEntry(int index) {
    if (index < 0 || index >= EntryTable.count) return;
    const int behind = EntryTable.count - index - 1;
    std::memmove(&EntryTable.entries[index], &EntryTable.entries[index + 1],
                 size_t(behind) * sizeof(ResultEntry));
    std::copy(Precise + index + 1, Precise + EntryTable.count, Precise + index);
    --EntryTable.count;
}

void SwapEntries(int a, int b) {
    EntryTable.swap = EntryTable.entries[a];
    EntryTable.entries[a] = EntryTable.entries[b];
    EntryTable.entries[b] = EntryTable.swap;
    Precise[SwapSlot] = Precise[a];
    Precise[a] = Precise[b];
    Precise[b] = Precise[SwapSlot];
}

void SetEntryName(int index, const char (&name)[sizeof ResultEntry::name]) {
    std::memcpy(EntryTable.entries[index].name, name, sizeof name);
}

void SelectEntry(int index) { SelectedEntry = uint16_t(index); }
void MarkTableChanged() { TableChanged = 1; }
void MarkTableAsInFile() { TableChanged = 0; }

KeepSelection::KeepSelection() : selected(SelectedEntry), exceptions(std::uncaught_exceptions()) {}

KeepSelection::~KeepSelection() {
    if (std::uncaught_exceptions() == exceptions) SelectedEntry = selected;
}

LentTable::LentTable(uint16_t block)
    : segment(block),
      count(EntryTable.count),
      selected(SelectedEntry),
      changed(TableChanged),
      precise(Precise, Precise + EntryCapacity),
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
    std::copy(precise.begin(), precise.end(), Precise);
    EntryTable.count = count;
    SelectedEntry = selected;
    TableChanged = changed;
}

void ResetEntryState() {
    std::memset(&EntryTable, 0, sizeof EntryTable);
    ClearPrecise();
    SelectedEntry = 0;
    TableChanged = 0;
}

}  // namespace results
