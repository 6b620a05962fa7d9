#pragma once
// The result entries in memory and the program state that decides what is written at
// exit.
#include <cstdint>

#include "bench/catalogue.h"

namespace results {

// 172 bytes, the same layout in memory and in the result file (little-endian).
#pragma pack(push, 1)
struct ResultEntry {
    char name[30];             // zero-terminated, at most 29 characters
    uint16_t processorType;    // ProcessorType code
    uint16_t coprocessorType;  // CoprocessorType code
    uint16_t modelByte;        // BIOS model byte of the computer that made the entry
    uint32_t scores[bench::TestCount];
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

extern uint16_t SelectedEntry;
extern uint16_t TableChanged;
extern uint16_t ThisComputerAdded;

// Everything above back to its value at program start.
void ResetEntryState();

}  // namespace results
