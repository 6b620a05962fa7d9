#include "ui/menu.h"

#include <algorithm>
#include <cstring>

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {

int MenuWidth(const char* const* texts, int n) {
    int longest = 0;
    for (int i = 0; i <= n; ++i) longest = std::max(longest, int(std::strlen(texts[i])));
    // The title at index 0 counts as well. A longest text of 20 characters gives 30; one of 8
    // would give 18 and is raised to 24.
    return std::max(longest + 10, 24);
}

void PaintMenuRow(int entry, int x, int y, int w, unsigned char attr) {
    for (int c = x + 1; c <= x + w - 1; ++c) {
        SetCursorPos(c, y + 1 + entry);
        uint16_t cell = ReadCell();
        // The low byte of the cell is its character, written back unchanged, so only the colour of
        // the row changes.
        PutChar(uint8_t(cell), attr);
    }
}

int MenuSelect(const char* const* texts, int n, int selected, int x, int y) {
    PushCursor();
    const int w = MenuWidth(texts, n);
    const Rect window{x, y, x + w, y + n + 4};
    OpenWindow(window, texts[0], uint8_t(ColourScheme.WindowFrame));
    for (int i = 1; i <= n; ++i) {
        SetCursorPos(x + 4, y + 1 + i);
        PutString(texts[i], uint8_t(ColourScheme.WindowText));
    }
    SetCursorPos(x + 4, y + n + 3);
    PutString("Use \x18 \x19 \x1B \x1A ESC ENTER", uint8_t(ColourScheme.WindowFrame));

    int current = selected;
    int result = 0;
    for (;;) {
        PaintMenuRow(current, x, y, w, Inverse(ColourScheme.WindowText));
        KeyCode k = GetKey();
        PaintMenuRow(current, x, y, w, uint8_t(ColourScheme.WindowText));
        uint8_t s = ScanOf(k);
        if (s == scan::Esc) {
            result = 0;
            break;
        }
        if (s >= scan::Digit1 && s <= scan::Digit9) {
            int d = s - 1;
            if (d <= n) current = d;
        } else if (s == scan::Enter) {
            result = current;
            break;
        } else if (s == scan::Up || s == scan::Left) {
            current = current == 1 ? n : current - 1;
        } else if (s == scan::Right || s == scan::Down) {
            current = current == n ? 1 : current + 1;
        }
    }
    CloseWindow(window);
    PopCursor();
    return result;
}

}  // namespace ui
