#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/bios/bios.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace hwinfo {
namespace {

namespace box = ui::box;

struct Pattern {
    uint8_t ch;
    bool striped;  // the character and a blank, 40 times; else the character 80 times
    bool blinking;
};
constexpr Pattern Patterns[8] = {
    {box::FullBlock, true, false}, {box::FullBlock, true, true}, {box::FullBlock, false, false},
    {box::FullBlock, false, true}, {box::Vertical, true, false}, {box::Vertical, true, true},
    {box::Vertical, false, false}, {box::Vertical, false, true},
};

// Waits for a key with one of the two character codes (the second 0: only the first).
uint8_t WaitForChar(uint8_t a, uint8_t b) {
    // Other keys are read and dropped, and there is no timeout, so the pattern stays up until a
    // wanted key comes.
    for (;;) {
        const uint8_t c = ui::CharOf(ui::GetKey());
        if (c == a || (b != 0 && c == b)) return c;
    }
}

void FillScreen(const Pattern& p, uint8_t attr) {
    platform::bios::ScrollUp(0, attr, 0, 0, 25, 80);
    for (int row = 0; row < 25; ++row) {
        ui::SetCursorPos(0, row);
        for (int col = 0; col < 80; ++col) {
            const bool blank = p.striped && (col & 1);
            ui::PutChar(blank ? ' ' : p.ch, attr);
        }
    }
}

void EndScreen() {
    ReportScreen("CRT Performance", ui::Position(2, 3));
    ui::PopCursor();
}

}  // namespace

void RunCrtTest() {
    const ui::ScopedHelpTopic topic("CRT");
    ReportScreen("CRT Performance", ui::Position(2, 2));
    constexpr ui::Rect Question{6, 7, 57, 12};
    ui::OpenWindow(Question, "", uint8_t(ui::ColourScheme.WindowFrame));
    const uint8_t text = uint8_t(ui::ColourScheme.WindowText);
    ui::SetCursorPos(8, 8);
    ui::PutString("The following screens will test the performance", text);
    ui::SetCursorPos(8, 9);
    ui::PutString("of the CRT. There should be no shadows or", text);
    ui::SetCursorPos(8, 10);
    ui::PutString("distortions visible if a good CRT is in use.", text);
    ui::SetCursorPos(8, 11);
    ui::PutString("Press Space Bar To Continue", ui::Blinking(text));
    WaitForChar(' ', 0);
    ui::CloseWindow(Question);
    ui::PushCursor();

    const uint8_t steady = uint8_t(ui::ColourScheme.TestPatternText & 0x7F);
    for (int i = 0; i < 8; ++i) {
        const uint8_t attr = Patterns[i].blinking ? ui::Blinking(steady) : steady;
        FillScreen(Patterns[i], attr);
        ui::SetCursorPos(0, 0);
        if (i < 7) {
            ui::PutString("Press Space Bar To Continue Or ESC To Abort", ui::Blinking(attr));
            if (WaitForChar(' ', 0x1B) == 0x1B) {
                EndScreen();
                return;
            }
        } else {
            ui::PutString("Press Space Bar To Continue", ui::Blinking(attr));
            WaitForChar(' ', 0);
        }
    }
    EndScreen();
}

}  // namespace hwinfo
