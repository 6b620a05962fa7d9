#pragma once
// The program run: start-up, title pages, main menu, end.

namespace app {

// The whole run, from hiding the cursor to putting the DOS screen back.
void RunProgram();
void StartUp();
void ShowTitleScreens();
void MainMenuLoop();

// Texts of the main menu, title first; entry 4 changes once all groups have run.
constexpr const char* ExitText = "Exit Program";
constexpr const char* ExitAndSaveText = "Exit Program And Save Results";

}  // namespace app
