#include "results/maintenance.h"

#include <cstdio>
#include <cstring>

#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "results/result_dialogs.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {
namespace {

// Names compare as texts (the bytes behind the terminator mean nothing), each byte
// unsigned, so upper case sorts before lower case and the placeholder last.
int CompareNames(const char* a, const char* b) { return std::strncmp(a, b, NameBytes); }

}  // namespace

void RenameEntry(EntryTable& table) {
    const ui::ScopedHelpTopic topic("CHANGE NAME");
    if (table.selectedEntry >= table.count) return;
    // The input works on a copy of the whole field, so ESC leaves the entry as it was,
    // and a name that reads as before keeps the bytes it was stored with.
    char name[NameBytes];
    std::memcpy(name, table.entries[table.selectedEntry].name, NameBytes);
    ui::OpenWindow(LineInputWindow(LineInputKind::Rename), "Update Name",
                   uint8_t(ui::ColourScheme.WindowFrame));
    bool edited = false;
    if (!LineInput(LineInputKind::Rename, name, &edited)) return;
    SetEntryName(table, table.selectedEntry, name);
    // Any accepted character or Backspace counts as a change, even one typed back.
    if (edited) MarkTableChanged(table);
}

void DeleteEntry(EntryTable& table) {
    const ui::ScopedHelpTopic topic("");  // the question has no page of its own
    if (table.selectedEntry >= table.count) return;
    char name[31];
    char question[80];
    std::snprintf(question, sizeof question, "DELETE ENTRY \"%s\"? Yes/No? ",
                  EntryName(table.entries[table.selectedEntry], name));
    if (ui::ConfirmYesNo(question) == 0) return;
    RemoveEntry(table, table.selectedEntry);
    if (table.selectedEntry > 0) SelectEntry(table, table.selectedEntry - 1);
    MarkTableChanged(table);
}

void UndoAllChanges(EntryTable& table, const core::Run& run) {
    {
        const ui::ScopedHelpTopic topic("UNDO");
        if (ui::ConfirmYesNo("Do You want to UNDO ALL CHANGES to entries? Yes/No? ") == 0) return;
    }
    // What the reload reports has no page of its own.
    const ui::ScopedHelpTopic noTopic("");
    ReloadResultFile(table, run);
}

void SortEntries(EntryTable& table) {
    const ui::ScopedHelpTopic topic("SORT ENTRIES");
    if (ui::ConfirmYesNo("Do You want to sort entries alphabetically? Yes/No? ") == 0) return;
    const int count = table.count;
    if (count == 0) {
        ui::MessageBox(10, 15, "No Entries To Sort");
        return;
    }
    // Equal names would make the order of those entries ambiguous below.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (CompareNames(table.entries[i].name, table.entries[j].name) == 0) {
                ui::MessageBox(10, 15, "Can Not Sort With Two Entries Having Same Name!");
                return;
            }
        }
    }
    // The names sorted on their own first; the entries then follow them.
    char names[EntryCapacity][NameBytes];
    for (int i = 0; i < count; ++i) {
        std::memset(names[i], 0, NameBytes);
        std::memcpy(names[i], table.entries[i].name, strnlen(table.entries[i].name, NameBytes));
    }
    // Insertion sort: at most 170 names.
    for (int i = 1; i < count; ++i) {
        char key[NameBytes];
        std::memcpy(key, names[i], NameBytes);
        int j = i - 1;
        while (j >= 0 && CompareNames(names[j], key) > 0) {
            std::memcpy(names[j + 1], names[j], NameBytes);
            --j;
        }
        std::memcpy(names[j + 1], key, NameBytes);
    }
    if (table.selectedEntry < count) {
        for (int i = 0; i < count; ++i) {
            if (CompareNames(names[i], table.entries[table.selectedEntry].name) == 0) {
                SelectEntry(table, i);
                break;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i; j < count; ++j) {
            if (CompareNames(table.entries[j].name, names[i]) == 0) {
                if (j != i) SwapEntries(table, i, j);
                break;
            }
        }
    }
    ui::MessageBox(10, 15, "Entries Sorted.");
}

}  // namespace results
