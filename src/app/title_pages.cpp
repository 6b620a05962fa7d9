// The title page and the notice page shown at start-up.
#include <string>

#include "app/program.h"
#include "platform/board/cp437.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace app {
namespace {

namespace box = ui::box;

// The product name in outline letters, eight rows high, drawn in double lines: written
// here as the screen shows them, in code page 437 when drawn.
const char* const BlockLetters[8] = {
    "╔════════╗ ╔═══════╗ ╔══╗   ╔══╗ ╔═══════╗ ╔═══════╗ ╔═╗    ╔═╗ ╔═══════╗",
    "╚══════╗ ║ ║ ╔═════╝ ║  ╚╗ ╔╝  ║ ╚══╗ ╔══╝ ║ ╔═══╗ ║ ║ ║    ║ ║ ║ ╔═══╗ ║",
    "     ╔═╝╔╝ ║ ║       ║ ╔╗╚═╝╔╗ ║    ║ ║    ║ ║   ║ ║ ║ ║    ║ ║ ║ ║   ║ ║",
    "   ╔═╝╔═╝  ║ ╚═══╗   ║ ║╚╗ ╔╝║ ║    ║ ║    ║ ║   ║ ║ ║ ║    ║ ║ ║ ╚═══╝ ║",
    " ╔═╝╔═╝    ║ ╔═══╝   ║ ║ ╚═╝ ║ ║    ║ ║    ║ ║   ║ ║ ╚╗╚╗  ╔╝╔╝ ║ ╔═══╗ ║",
    "╔╝╔═╝      ║ ║       ║ ║     ║ ║    ║ ║    ║ ║   ║ ║  ╚╗╚╗╔╝╔╝  ║ ║   ║ ║",
    "║ ╚══════╗ ║ ╚═════╗ ║ ║     ║ ║    ║ ║    ║ ╚═══╝ ║   ╚╗╚╝╔╝   ║ ║   ║ ║",
    "╚════════╝ ╚═══════╝ ╚═╝     ╚═╝    ╚═╝    ╚═══════╝    ╚══╝    ╚═╝   ╚═╝",
};

// The box around the program's line below the letters.
constexpr auto BoxTop =
    box::Text(box::SingleTopLeft, box::Repeat<73>(box::RuleLine), box::SingleTopRight);
constexpr auto BoxBottom =
    box::Text(box::SingleBottomLeft, box::Repeat<73>(box::RuleLine), box::SingleBottomRight);

// Takes text already in code page 437, writes it at the cursor and moves on to column 3 of the
// next row, so consecutive calls stack downwards from wherever the page first set the cursor.
void Line(const std::string& text) {
    ui::PutString(text.c_str(), uint8_t(ui::ColourScheme.ScreenText));
    ui::NextLine(3);
}

void PageFrame() {
    ui::ClearScreen(uint8_t(ui::ColourScheme.ScreenText));
    ui::DrawFrame(ui::WholeScreen, "ZEMTOVA V 1.3", uint8_t(ui::ColourScheme.ScreenText));
}

std::string BoxLine(const char* text) {
    std::string s = box::Text(box::ColumnLine, " ").c_str();
    s += text;
    s.resize(74, ' ');  // blanks up to column 76
    return s + char(box::ColumnLine);
}

void TitlePage() {
    PageFrame();
    ui::SetCursorPos(3, 3);
    Line("");
    Line("");
    for (const char* row : BlockLetters) Line(platform::Utf8ToCp437(row));
    Line("");
    Line("");
    Line(BoxTop.c_str());
    Line(BoxLine("ZEMTOVA V 1.3A - Complete program for benchmarking and testing any IBM"));
    Line(BoxLine("PC or compatible MSDOS computer."));
    Line(BoxBottom.c_str());
}

void NoticePage() {
    PageFrame();
    // Twelve lines from row 2 end at row 13, clear of the prompt at row 20.
    ui::SetCursorPos(3, 2);
    static const char* const lines[] = {
        "PLEASE REMEMBER THE FOLLOWING POINTS WHEN USING ZEMTOVA:",
        "",
        "1) Remove all excessive memory resident programs! (For example such a",
        "   little thing as a MSCDEX (CDROM driver) brings system performance down!)",
        "   Check through HARDWARE INFORMATION menu, selection MEMORY ALLOCATION to",
        "   get a list of current memory resident software.",
        "",
        "2) Remember that ZEMTOVA benchmarks only test parts of the hardware.",
        "   Conclusions to the REAL performance of a system can not be done based",
        "   on these benchmarks alone!",
        "",
        "3) PRESS F1 ANYTIME FOR HELP !!!",
    };
    for (const char* l : lines) Line(l);
}

}  // namespace

void ShowTitleScreens() {
    {
        const ui::ScopedHelpTopic topic("LICENSE");
        TitlePage();
        ui::PressSpaceBox(46, 20);
    }
    const ui::ScopedHelpTopic topic("SMALL TALK");
    NoticePage();
    ui::PressSpaceBox(46, 20);
}

}  // namespace app
