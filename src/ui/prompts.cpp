#include "ui/prompts.h"

#include <cstring>

#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {

void WaitForSpace(const OtherKey& otherKey) {
    for (;;) {
        const KeyCode k = GetKey();
        if (CharOf(k) == ' ') return;
        if (otherKey) otherKey(k);
    }
}

void PressSpaceBox(int x, int y) {
    PushCursor();
    const Rect window{x, y, x + 30, y + 2};
    OpenWindow(window, "", uint8_t(ColourScheme.WindowFrame));
    SetCursorPos(x + 2, y + 1);
    PutString(PressSpaceText, Blinking(ColourScheme.WindowText));
    WaitForSpace();
    CloseWindow(window);
    PopCursor();
}

void MessageBox(int x, int y, const char* message) {
    const int len = int(std::strlen(message));
    const int w = len < 28 ? 30 : len + 3;
    PushCursor();
    const Rect window{x, y, x + w, y + 3};
    OpenWindow(window, "", uint8_t(ColourScheme.WindowFrame));
    SetCursorPos(x + 2, y + 1);
    PutString(message, uint8_t(ColourScheme.WindowText));
    SetCursorPos(x + 2, y + 2);
    PutString(PressSpaceText, Blinking(ColourScheme.WindowText));
    WaitForSpace();
    CloseWindow(window);
    PopCursor();
}

void StatusLinePause(const OtherKey& otherKey) {
    PushCursor();
    SaveStatusLine();
    SetCursorPos(23, 24);
    PushCursor();
    PutChar(box::TitleOpen, uint8_t(ColourScheme.ScreenText));
    PutString(PressSpaceText, Blinking(ColourScheme.ScreenText));
    PutChar(box::TitleClose, uint8_t(ColourScheme.ScreenText));
    WaitForSpace(otherKey);
    PopCursor();
    RestoreStatusLine();
    PopCursor();
}

int ConfirmYesNo(const char* question) {
    constexpr Rect Question{15, 12, 70, 15};
    OpenWindow(Question, "Are You Sure", uint8_t(ColourScheme.WindowFrame));
    PushCursor();
    SetCursorPos(17, 14);
    PutString(question, uint8_t(ColourScheme.WindowText));
    int answer = -1;
    while (answer < 0) {
        uint8_t c = CharOf(GetKey());
        if (c == 'Y' || c == 'y') answer = 1;
        if (c == 'N' || c == 'n' || c == 0x1B) answer = 0;
    }
    PopCursor();
    CloseWindow(Question);
    return answer;
}

}  // namespace ui
