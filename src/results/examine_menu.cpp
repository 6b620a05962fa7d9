#include "results/examine_menu.h"

#include "results/comparison.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/import.h"
#include "results/maintenance.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {
namespace {

const char* const MenuTexts[] = {
    "Examine Results Menu",
    "Browse Through Entries",
    "Compare And Print Entries",
    "Change Name Of Entry",
    "Delete An Entry",
    "Undo All Changes Made",
    "Sort Entries",
    "Import Data From Other Files",
};

void OpenListWindow(const char* title) {
    ui::OpenWindow(ListWindow, title, uint8_t(ui::ColourScheme.WindowFrame));
}

}  // namespace

void ExamineResultsMenu(EntryTable& table, const core::Run& run, ResultChoices& choices) {
    const KeepSelection keep(table);  // the menu gives the selection back as it found it
    int item = 1;
    for (;;) {
        // Checked before every pass: a deletion or an undo may have emptied the table.
        if (table.count == 0) {
            const ui::ScopedHelpTopic topic("NO SAVED ENTRIES");
            ui::MessageBox(10, 10, "There are no saved entries!");
            break;
        }
        int choice;
        {
            const ui::ScopedHelpTopic topic("FILE MENU");
            choice = ui::MenuSelect(MenuTexts, 7, item, 18, 10);
        }
        if (choice == 0) break;
        item = choice;
        switch (choice) {
            case 1:
                OpenListWindow("Browse Through Entries");
                PickEntry(table, PickBrowse);
                break;
            case 2: SelectComparison(table, choices); break;
            case 3:
                OpenListWindow("Select Entry To Change Name");
                if (PickEntry(table, PickRename)) RenameEntry(table);
                break;
            case 4:
                OpenListWindow("Select Entry To Delete");
                if (PickEntry(table, PickDelete)) DeleteEntry(table);
                break;
            case 5: UndoAllChanges(table, run); break;
            case 6: SortEntries(table); break;
            case 7: ImportEntries(table); break;
        }
    }
}

}  // namespace results
