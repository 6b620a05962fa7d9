#pragma once
// The program run: start-up, title pages, main menu, end.
#include "core/run.h"
#include "results/entry_table.h"
#include "results/result_screens.h"

namespace app {

// What the program keeps from start-up to the end, handed to the menus that show or
// change it.
struct Session {
    core::Run run;                   // this run's figures
    results::EntryTable table;       // what TESTRESU.LTS holds, with the changes made
    results::ResultChoices choices;  // the form, the look and the output device chosen
};

// The whole run of `session`, from hiding the cursor to putting the DOS screen back: the
// caller has given it the choices and the run's facts to start with.
void RunProgram(Session& session);
// The same on a session of its own, its result screens starting in the table look and
// in this form: classic, or precise (--precise); F2 switches.
enum class StartForm { Classic, Precise };
void RunProgram(StartForm form = StartForm::Classic);
// The result file read into the session's table before anything is drawn, the screen
// set up, the machine's facts read, the title pages.
void StartUp(Session& session);
void ShowTitleScreens();
void MainMenuLoop(Session& session);

// Texts of the main menu, title first; entry 4 changes once all groups have run.
constexpr const char* ExitText = "Exit Program";
constexpr const char* ExitAndSaveText = "Exit Program And Save Results";

}  // namespace app
