#include "results/comparison.h"

#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/result_chart.h"
#include "results/result_sheet.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

const char* const TypeMenu[] = {
    "Comparison Type",
    "Compare Two Database Entries",
    "Compare Database With Index-PC's",
};

// Screen 1 to 3 of the view: the three result screens, with the entries as they stand.
ResultScreen ShowResultScreen(int screen, const ResultView& view, ResultChoices& choices) {
    switch (screen) {
        case 2: return ShowFixedDiskResults(view, Pause::None, choices);
        case 3: return ShowBiosDosResults(view, Pause::None, choices);
        default: return ShowProcessorMemoryResults(view, Pause::None, choices);
    }
}

ShownComputer StoredComputer(const EntryTable& table, uint16_t entry) {
    const ResultEntry& e = table.entries[entry];
    return {e.name, e.scores, PreciseOf(table, entry).data()};
}

void HelpOn(const char* topic) {
    const ui::ScopedHelpTopic help(topic);
    ui::ShowHelp();
}

// 1 for two entries, 2 for one against the index PCs, 0 for ESC.
int AskComparisonType() {
    const ui::ScopedHelpTopic topic("COMPARISON TYPE");
    return ui::MenuSelect(TypeMenu, 2, 1, 15, 12);
}

}  // namespace

ResultView ComparedEntries(const EntryTable& table, ComparisonMode mode, uint16_t first,
                           uint16_t second) {
    ResultView view;
    view.mode = mode;
    view.first = StoredComputer(table, first);
    if (mode == ComparisonMode::TwoEntries && table.count != 0)
        view.second = StoredComputer(table, second);
    return view;
}

void SelectComparison(EntryTable& table, ResultChoices& choices) {
    const int type = AskComparisonType();
    if (type == 0) return;
    const ComparisonMode mode =
        type == 1 ? ComparisonMode::TwoEntries : ComparisonMode::AgainstIndexPcs;

    const KeepSelection keep(table);  // the pickers move it; the comparison gives it back
    ui::OpenWindow(ListWindow, "Select FIRST Computer For Comparison",
                   uint8_t(ui::ColourScheme.WindowFrame));
    bool chosen = PickEntry(table, PickFirst);
    const uint16_t first = table.selectedEntry;
    uint16_t second = first;
    if (chosen && mode == ComparisonMode::TwoEntries) {
        // The second picker starts on the first computer; choosing it again is allowed.
        ui::OpenWindow(ListWindow, "Select SECOND Computer For Comparison",
                       uint8_t(ui::ColourScheme.WindowFrame));
        chosen = PickEntry(table, PickSecond);
        second = table.selectedEntry;
    }
    if (chosen) CompareView(table, choices, mode, first, second);
}

void CompareView(EntryTable& table, ResultChoices& choices, ComparisonMode mode, uint16_t first,
                 uint16_t second) {
    int screen = 1;
    bool done = false;
    ResultScreen drawn;
    while (!done) {
        // Taken anew for every screen: the print menu may have named this run's entry.
        drawn = ShowResultScreen(screen, ComparedEntries(table, mode, first, second), choices);
        ui::SetCursorPos(7, 24);
        ui::Print("Use %c %c to change screens. F10 to print results. ESC to go back", 0x19, 0x18);
        const int shown = screen;
        while (!done && screen == shown) {
            ui::KeyCode k;
            {
                const ui::ScopedHelpTopic topic(
                    choices.shownLook == ResultLook::Chart ? ChartHelpTopic : "COMPARE ENTRIES");
                k = ui::GetKey();
            }
            switch (ui::ScanOf(k)) {
                case ui::scan::Esc: done = true; break;
                // The other form of the same rows; the key hint on row 24 stays.
                case ui::scan::F2: SwitchResultForm(drawn, choices); break;
                case ui::scan::F3: SwitchResultLook(drawn, choices); break;
                case ui::scan::F5: HelpOn("PROC AND MEM"); break;
                case ui::scan::F6: HelpOn("FIXED DISK"); break;
                case ui::scan::F7: HelpOn("BIOS AND DOS"); break;
                case ui::scan::F10: PrintChoices(table, choices, mode, first, second); break;
                case ui::scan::Up: screen = screen == 1 ? 3 : screen - 1; break;
                case ui::scan::Down: screen = screen == 3 ? 1 : screen + 1; break;
                default: break;
            }
        }
    }
    LeaveResultScreen(drawn, choices);
}

}  // namespace results
