#pragma once
// The small dialogs: press-space box, message box, status-line pause, yes/no question.
#include <functional>

#include "ui/keyboard.h"

namespace ui {

constexpr const char* PressSpaceText = "Press Space Bar To Continue";

void PressSpaceBox(int x, int y);
void MessageBox(int x, int y, const char* message);
// Keys other than Space go to `otherKey` when the page has keys of its own (the result
// screens' form key); the prompt stays until Space either way.
using OtherKey = std::function<void(KeyCode)>;
void StatusLinePause(const OtherKey& otherKey = nullptr);
int ConfirmYesNo(const char* question);  // 1 yes, 0 no

// Waits for the Space bar through GetKey (F1 opens help on the way).
void WaitForSpace(const OtherKey& otherKey = nullptr);

}  // namespace ui
