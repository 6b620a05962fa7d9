#pragma once
// The program run: start-up, title pages, main menu, end.
#include "core/run.h"

namespace app {

// What the program keeps from start-up to the end, handed to the menus that show or
// change it.
struct Session {
    core::Run run;  // this run's figures
};

// The form the result screens start in: classic, or precise (--precise); F2 switches.
enum class StartForm { Classic, Precise };
// The whole run, from hiding the cursor to putting the DOS screen back.
void RunProgram(StartForm form = StartForm::Classic);
void StartUp();
void ShowTitleScreens();
void MainMenuLoop(Session& session);

// Texts of the main menu, title first; entry 4 changes once all groups have run.
constexpr const char* ExitText = "Exit Program";
constexpr const char* ExitAndSaveText = "Exit Program And Save Results";

}  // namespace app
