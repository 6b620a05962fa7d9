#include "results/import.h"

#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_memory.h"
#include "platform/memory.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "results/result_file.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {
namespace {

namespace dos = platform::dos;

constexpr uint16_t BlockParagraphs = 4096;  // 64 KB, room for the whole table
constexpr size_t TableBytes = sizeof(EntryTable.entries);
constexpr int PathLength = 69;

// What the import changes for a while and gives back on every way out.
struct Saved {
    uint16_t segment;
    uint16_t selected;
    uint16_t count;
    uint16_t changed;
};

void RestoreTable(const Saved& s) {
    platform::mem::CopyOut(s.segment, 0, EntryTable.entries, TableBytes);
    EntryTable.count = s.count;
    SelectedEntry = s.selected;
}

void RestoreAll(const Saved& s) {
    RestoreTable(s);
    TableChanged = s.changed;
    dos::Free(s.segment);
}

// Where the records start, by the result file's own header rules; -1 when the header
// is not one of ours.
int RecordsOffset(uint16_t handle) {
    uint8_t header[HeaderBytes] = {};
    uint16_t got = 0;
    dos::Read(handle, header, sizeof header, &got);
    return RecordStart(header, got);
}

}  // namespace

void ImportEntries() {
    Saved saved{};
    if (dos::Allocate(BlockParagraphs, &saved.segment) != 0) {
        ui::MessageBox(20, 12, "Out of Memory. Import not possible.");
        return;
    }
    saved.selected = SelectedEntry;
    saved.count = EntryTable.count;
    saved.changed = TableChanged;
    platform::mem::CopyIn(saved.segment, 0, EntryTable.entries, TableBytes);

    static char path[PathLength + 1];
    path[0] = 0;
    ui::OpenWindow(10, 12, 70, 15, "Enter Import Data File Path And Name",
                   uint8_t(ui::ColourScheme.WindowFrame));
    LineInput(LineInputKind::ImportPath, path);

    // The picker lists the other file's entries in the table's own slots.
    LoadResultFile(path, MissingFile::Reported);
    if (EntryTable.count == 0) {
        RestoreAll(saved);
        return;
    }
    const uint16_t listed = EntryTable.count;
    std::memset(ImportMarks, 0, sizeof ImportMarks);
    ui::CurrentHelpTopic = "IMPORT DATA";
    ui::OpenWindow(6, 5, 69, 21, "Select Entries To Import", uint8_t(ui::ColourScheme.WindowFrame));
    if (PickEntry(PickImport) == 1) {
        RestoreAll(saved);
        return;
    }
    RestoreTable(saved);

    uint16_t handle = 0;
    if (dos::Open(path, dos::OpenReadWrite, &handle) != 0) {
        TableChanged = saved.changed;
        dos::Free(saved.segment);
        return;
    }
    int notImported = 0;
    const int offset = RecordsOffset(handle);
    if (offset >= 0) {
        dos::Seek(handle, offset, 0, nullptr);
        ResultEntry record;
        for (int i = 0; !dos::AtEnd(handle); ++i) {
            std::memset(&record, 0, sizeof record);
            uint16_t got = 0;
            dos::Read(handle, &record, sizeof record, &got);
            if (got < sizeof record) break;  // a record cut short was not listed either
            if (i >= listed || ImportMarks[i] != 1) continue;
            // A full table takes the marked records in file order; the rest are counted.
            if (EntryTable.count < EntryCapacity) {
                TidyName(record.name);  // as on loading
                EntryTable.entries[EntryTable.count++] = record;
            } else {
                ++notImported;
            }
        }
    }
    dos::Close(handle);
    dos::Free(saved.segment);
    TableChanged = 1;
    if (notImported > 0) {
        char message[80];
        std::snprintf(message, sizeof message, "Resultfile IS FULL. %d marked entries not imported!",
                      notImported);
        ui::MessageBox(1, 10, message);
    }
}

}  // namespace results
