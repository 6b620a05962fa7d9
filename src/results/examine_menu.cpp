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
    ui::OpenWindow(6, 5, 69, 21, title, uint8_t(ui::ColourScheme.WindowFrame));
}

}  // namespace

void ExamineResultsMenu() {
    const KeepSelection keep;  // the menu gives the selection back as it found it
    int item = 1;
    for (;;) {
        // Checked before every pass: a deletion or an undo may have emptied the table.
        if (EntryTable.count == 0) {
            ui::CurrentHelpTopic = "NO SAVED ENTRIES";
            ui::MessageBox(10, 10, "There are no saved entries!");
            ui::CurrentHelpTopic = "";
            break;
        }
        ui::CurrentHelpTopic = "FILE MENU";
        const int choice = ui::MenuSelect(MenuTexts, 7, item, 18, 10);
        ui::CurrentHelpTopic = "";
        if (choice == 0) break;
        item = choice;
        switch (choice) {
            case 1:
                ui::CurrentHelpTopic = "BROWSE ENTRIES";
                OpenListWindow("Browse Through Entries");
                PickEntry(PickBrowse);
                break;
            case 2:
                ui::CurrentHelpTopic = "COMPARE ENTRIES SELECT";
                SelectComparison();
                break;
            case 3:
                ui::CurrentHelpTopic = "CHANGE NAME SELECT";
                OpenListWindow("Select Entry To Change Name");
                if (PickEntry(PickRename)) {
                    ui::CurrentHelpTopic = "CHANGE NAME";
                    RenameEntry();
                }
                break;
            case 4:
                ui::CurrentHelpTopic = "DELETE SELECT";
                OpenListWindow("Select Entry To Delete");
                if (PickEntry(PickDelete)) {
                    ui::CurrentHelpTopic = "";
                    DeleteEntry();
                }
                break;
            case 5:
                ui::CurrentHelpTopic = "UNDO";
                UndoAllChanges();
                break;
            case 6:
                ui::CurrentHelpTopic = "SORT ENTRIES";
                SortEntries();
                break;
            case 7:
                ui::CurrentHelpTopic = "IMPORT DATA FILE NAME";
                ImportEntries();
                break;
        }
        ui::CurrentHelpTopic = "";
    }
}

}  // namespace results
