#include "results/result_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/board/machine.h"
#include "results/line_input.h"
#include "results/result_file.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

[[noreturn]] void EndWithFileError(const char* message) {
    ui::MessageBox(20, 12, message);
    ui::RestoreScreen();
    ui::PopCursor();
    platform::ExitProgram(1);
}

// A message of the save's own, at (20, 12) as the others; one too long for that place
// moves left, and a place in it too long for the screen is cut at its start.
void Tell(const std::string& before, const std::string& place = "", const std::string& after = "") {
    constexpr size_t Widest = 76;  // a box from column 0 to 79
    std::string shown = place;
    const size_t around = before.size() + after.size();
    if (around + shown.size() > Widest) {
        const size_t room = Widest > around + 3 ? Widest - around - 3 : 0;
        shown = "..." + shown.substr(shown.size() - std::min(room, shown.size()));
    }
    const std::string message = before + shown + after;
    const int x = std::min(20, int(Widest - message.size()));
    ui::MessageBox(x, 12, message.c_str());
}

void TellWhatWasKept(const SaveReport& report) {
    if (!report.linkNotFollowed.empty())
        Tell("Another User's Link ", ShownPath(report.linkNotFollowed), " Not Followed");
    if (!report.keptAs.empty())
        Tell(report.keptBecauseChanged ? "Result File Changed On Disk, Kept As "
                                       : "Unknown Result File Kept As ",
             ShownPath(report.keptAs));
    if (!report.companionKeptAs.empty())
        Tell(report.companionKeptBecauseChanged
                 ? report.companionName + " Changed On Disk, Kept As "
                 : "Damaged " + report.companionName + " Kept As ",
             ShownPath(report.companionKeptAs));
    const std::string name = report.companionName;
    switch (report.companion) {
        case CompanionFault::None: break;
        case CompanionFault::ReadOnly:
            Tell("Precise Values Not Saved: " + name + " Is Read-Only");
            break;
        case CompanionFault::NotAFile:
            Tell("Precise Values Not Saved: " + name + " Is Not A File");
            break;
        case CompanionFault::CannotCreate:
            Tell("Precise Values Not Saved: " + name + " Cannot Be Created");
            break;
        case CompanionFault::NoRoom: Tell("Precise Values Not Saved: No Room For " + name); break;
        case CompanionFault::CannotWrite:
            Tell("Precise Values Not Saved: " + name + " Cannot Be Written");
            break;
        case CompanionFault::LinkNotFollowed:
            Tell("Precise Values Not Saved: ", ShownPath(report.companionLink),
                 " Is Another User's Link");
            break;
    }
}

// While another copy of the program saves, this one says why it waits. Set by the save's
// call of ShowWaiting, which takes no arguments, and read as it returns.
constexpr ui::Rect WaitWindow{20, 12, 63, 14};
bool WaitShown = false;

void ShowWaiting() {
    ui::OpenWindow(WaitWindow, "", uint8_t(ui::ColourScheme.WindowFrame));
    ui::SetCursorPos(WaitWindow.left + 2, WaitWindow.top + 1);
    ui::PutString("Another Copy Is Saving, Please Wait...", uint8_t(ui::ColourScheme.WindowText));
    platform::ShowScreen(true);
    WaitShown = true;
}

void SaveTable(EntryTable& table, bool leaveOutThisRun) {
    WaitShown = false;
    const SaveReport report = WriteResultFiles(table, leaveOutThisRun, ShowWaiting);
    if (WaitShown) ui::CloseWindow(WaitWindow);
    WaitShown = false;
    TellWhatWasKept(report);
    if (report.result == SaveResult::Saved && !leaveOutThisRun)
        for (int i = 0; i < table.count; ++i)
            if (IsThisRunEntry(table, i)) table.thisRunSavedAs = table.entries[i].name;
    switch (report.result) {
        case SaveResult::Saved:
        case SaveResult::NotWritten: return;  // the table here always has its contents
        case SaveResult::CannotOpen:
        case SaveResult::LinkNotFollowed: EndWithFileError("Error Opening Test Result File.");
        case SaveResult::WriteFailed: EndWithFileError("Error Writing Test Result File.");
        case SaveResult::InUse:
            Tell("Result File In Use, Table Saved As ", ShownPath(report.savedAs));
            break;
        case SaveResult::NoLock:
        case SaveResult::LocksRefused:
            Tell("No Lock On Result File, Table Saved As ", ShownPath(report.savedAs));
            break;
    }
    // The table is saved, but not in the result file.
    ui::RestoreScreen();
    ui::PopCursor();
    platform::ExitProgram(1);
}

}  // namespace

void TellResultFileNotFound() {
    const ui::ScopedHelpTopic topic("NO BENCHMARK FILE");
    ui::MessageBox(5, 12, "Benchmark Results File Not Found!");
}

void AddThisRun(EntryTable& table, const core::Run& run) {
    if (!AppendThisRun(table, run)) {
        ui::MessageBox(1, 10, "Resultfile IS FULL. No data was saved!");
        return;
    }
    if (table.count == EntryCapacity)
        ui::MessageBox(1, 10, "Resultfile is now FULL. No more entries will be accepted.");
}

void KeepThisRun(EntryTable& table, const core::Run& run) {
    if (run.groupsRun != core::AllGroups) return;
    if (table.thisComputerAdded) {
        TakeLateResults(table, run);
        return;
    }
    AddThisRun(table, run);
    table.thisComputerAdded = true;
}

void ReloadResultFile(EntryTable& table, const core::Run& run) {
    if (!LoadResultFile(table, ResultFile)) TellResultFileNotFound();
    table.thisComputerAdded = false;
    KeepThisRun(table, run);
}

void AskComputerName(EntryTable& table) {
    int found = -1;
    for (int i = 0; i < table.count && found < 0; ++i)
        if (IsThisRunEntry(table, i) && std::strcmp(table.entries[i].name, PlaceholderName) == 0)
            found = i;
    if (found < 0) return;

    char buffer[NameBytes] = {};
    std::strcpy(buffer, PlaceholderName);
    const ui::ScopedHelpTopic topic("GET NAME");
    ui::OpenWindow(LineInputWindow(LineInputKind::ComputerName),
                   "What Is The Name Of This Computer?", uint8_t(ui::ColourScheme.WindowFrame));
    LineInput(LineInputKind::ComputerName, buffer);
    SetEntryName(table, found, buffer);
}

void ResetResultDialogs() { WaitShown = false; }

bool SaveOnExit(EntryTable& table, const core::Run& run) {
    bool write = table.tableChanged;
    bool leaveOutThisRun = false;
    if (run.groupsRun == core::AllGroups) {
        static const char* const texts[] = {"Save New Test Scores To Result File?",
                                            "YES, Save New Test Scores",
                                            "NO, Abandon New Test Scores"};
        int choice;
        {
            const ui::ScopedHelpTopic topic("SAVE ENTRIES");
            choice = ui::MenuSelect(texts, 2, 1, 15, 12);
        }
        if (choice == 0) return false;
        if (choice == 1) {
            AskComputerName(table);
            write = true;
        } else {
            // Abandoned scores stay out of the file even when other changes are written,
            // also when this run's entry was renamed meanwhile: "NO" is the last word.
            leaveOutThisRun = true;
        }
    }
    if (write) SaveTable(table, leaveOutThisRun);
    return true;
}

}  // namespace results
