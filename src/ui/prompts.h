#pragma once
// The small dialogs: press-space box, message box, status-line pause, yes/no question.

namespace ui {

constexpr const char* PressSpaceText = "Press Space Bar To Continue";

void PressSpaceBox(int x, int y);
void MessageBox(int x, int y, const char* message);
void StatusLinePause();
int ConfirmYesNo(const char* question);  // 1 yes, 0 no

// Waits for the Space bar through GetKey (F1 opens help on the way).
void WaitForSpace();

}  // namespace ui
