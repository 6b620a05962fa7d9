#include "results/import.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_memory.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {
namespace {

namespace dos = platform::dos;

constexpr uint16_t BlockParagraphs = 4096;  // 64 KB, room for the whole table
static_assert(sizeof(EntryTable::entries) <= BlockParagraphs * 16u, "the table fits the block");
constexpr int PathLength = 69;

// The DOS memory block the table waits in, given back on every way out but a program end.
struct DosBlock {
    uint16_t segment = 0;
    int exceptions = std::uncaught_exceptions();
    DosBlock() = default;
    DosBlock(const DosBlock&) = delete;
    DosBlock& operator=(const DosBlock&) = delete;
    ~DosBlock() {
        if (segment != 0 && std::uncaught_exceptions() == exceptions) dos::Free(segment);
    }
};

// Where the records start, by the result file's own header rules; -1 when the header
// is not one of ours.
int RecordsOffset(uint16_t handle) {
    uint8_t header[HeaderBytes] = {};
    uint16_t got = 0;
    dos::Read(handle, header, sizeof header, &got);
    return RecordStart(header, got);
}

}  // namespace

void ImportEntries(EntryTable& table) {
    const ui::ScopedHelpTopic topic("IMPORT DATA FILE NAME");
    DosBlock block;
    if (dos::Allocate(BlockParagraphs, &block.segment) != 0) {
        block.segment = 0;
        ui::MessageBox(20, 12, "Out of Memory. Import not possible.");
        return;
    }
    // The picker lists the other file's entries in the table's own slots; the table, its
    // count, the selection and TableChanged come back on every way out.
    LentTable lent(table, block.segment);

    char path[PathLength + 1] = "";
    ui::OpenWindow(LineInputWindow(LineInputKind::ImportPath),
                   "Enter Import Data File Path And Name", uint8_t(ui::ColourScheme.WindowFrame));
    LineInput(LineInputKind::ImportPath, path);

    if (!LoadImportSource(table, path).opened) TellResultFileNotFound();
    if (table.count == 0) return;
    const uint16_t listed = table.count;
    // The listed records with the precise values their companion gave them: a record
    // read again below takes them only while it is still the record that was listed.
    std::vector<ResultEntry> listedRecords;
    std::vector<core::PreciseSet> listedPrecise;
    for (int i = 0; i < listed; ++i) {
        listedRecords.push_back(FileRecordOf(table, i));
        listedPrecise.push_back(PreciseOf(table, i));
    }
    ImportMarks marks = {};
    // The listing's topic stays for what the import reports after it.
    const ui::ScopedHelpTopic listing("IMPORT DATA");
    ui::OpenWindow(ListWindow, "Select Entries To Import", uint8_t(ui::ColourScheme.WindowFrame));
    if (!PickEntry(table, PickImport, &marks)) return;
    lent.GiveBack();

    uint16_t handle = 0;
    if (dos::Open(path, dos::OpenRead, &handle) != 0) return;
    int notImported = 0;
    const int offset = RecordsOffset(handle);
    if (offset >= 0) {
        dos::Seek(handle, offset, 0, nullptr);
        ResultEntry record;
        // Records beyond the listed ones carry no mark: no need to read on to the end.
        for (int i = 0; i < listed && !dos::AtEnd(handle); ++i) {
            std::memset(&record, 0, sizeof record);
            uint16_t got = 0;
            dos::Read(handle, &record, sizeof record, &got);
            if (got < sizeof record) break;  // a record cut short was not listed either
            if (!marks[i]) continue;
            const bool asListed =
                std::memcmp(&record, &listedRecords[size_t(i)], sizeof record) == 0;
            // A full table takes the marked records in file order; the rest are counted.
            if (!AppendStoredEntry(table, record,
                                   asListed ? listedPrecise[size_t(i)] : core::NoPreciseSet()))
                ++notImported;
        }
    }
    dos::Close(handle);
    MarkTableChanged(table);
    if (notImported > 0) {
        char message[80];
        std::snprintf(message, sizeof message,
                      "Resultfile IS FULL. %d marked entries not imported!", notImported);
        ui::MessageBox(1, 10, message);
    }
}

}  // namespace results
