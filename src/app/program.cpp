#include "app/program.h"

#include <memory>

#include "app/run_menu.h"
#include "core/run_state.h"
#include "hwinfo/hardware_menu.h"
#include "results/examine_menu.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace app {

void StartUp(Session& session) {
    // A missing file is no error here: the table starts empty.
    results::LoadResultFile(session.table, results::ResultFile);
    ui::InitScreen();
    core::ReadMachineFacts();
    ui::PushCursor();
    ui::SaveScreen();
    ShowTitleScreens();
}

void MainMenuLoop(Session& session) {
    const char* texts[] = {"Main Menu - Select Function", "Run Benchmark Tests",
                           "Hardware Information", "Result Functions", ExitText};
    int selected = 1;
    for (;;) {
        int choice;
        {
            const ui::ScopedHelpTopic topic("MAIN MENU");
            choice = ui::MenuSelect(texts, 4, selected, 20, 8);
        }
        bool leave = false;
        switch (choice) {
            case 0: selected = 4; break;  // ESC only moves the bar to the exit entry
            case 1: RunBenchmarksMenu(session.run, session.table, session.choices); break;
            case 2: hwinfo::HardwareMenu(); break;
            case 3: results::ExamineResultsMenu(session.table, session.run, session.choices); break;
            case 4: leave = results::SaveOnExit(session.table, session.run); break;
        }
        if (choice != 0) selected = choice;
        if (session.run.groupsRun == core::AllGroups) texts[4] = ExitAndSaveText;
        if (leave) return;
    }
}

void RunProgram(Session& session) {
    ui::HideCursor();
    StartUp(session);
    MainMenuLoop(session);
    ui::RestoreScreen();
    ui::RestoreCursorShape();
    ui::PopCursor();
}

void RunProgram(StartForm form) {
    const auto session = std::make_unique<Session>();
    // No result screen is up yet: only the form its first screen takes is chosen here.
    if (form == StartForm::Precise) session->choices.shownForm = results::ResultForm::Precise;
    RunProgram(*session);
}

}  // namespace app
