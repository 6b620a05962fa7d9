#pragma once
// The scrolling entry list every result function picks its entries from.
#include <cstdint>

#include "results/entry_table.h"
#include "ui/window.h"

namespace results {

enum PickerMode : int {
    PickBrowse = 1,
    PickFirst = 2,  // first computer of a comparison
    PickRename = 3,
    PickDelete = 4,
    PickSecond = 5,  // second computer of a comparison
    PickImport = 6,  // entries of another file, marked with Space
};

// One flag per entry shown by the import picker: true = to be imported. Space in the
// import picker toggles them; the import keeps them (ImportMarks).
using ImportMarks = bool[EntryCapacity];

// The window every entry list is shown in; its caller opens it with its title.
constexpr ui::Rect ListWindow{6, 5, 69, 21};

// The caller has opened the list window; it is closed here. True when an
// entry was chosen with Enter (the table's selectedEntry is then that entry), false for
// ESC (the selection unchanged). The import picker is given the marks it toggles.
bool PickEntry(EntryTable& table, PickerMode mode, ImportMarks* marks = nullptr);
// The eleven list rows around `centre`, from row 8 at column 9.
void DrawEntryList(const EntryTable& table, int centre, PickerMode mode,
                   const ImportMarks* marks = nullptr);

// The five-character texts of the CPU, CoCPU and ID columns; "-?-" for codes that have
// no name (files made elsewhere).
const char* ProcessorLabel(uint16_t code);
const char* CoprocessorLabel(uint16_t code);
const char* ModelLabel(uint16_t modelByte);

// The entry's name as a terminated text, whatever its 30 bytes hold.
const char* EntryName(const ResultEntry& e, char* buffer /* 31 bytes */);

}  // namespace results
