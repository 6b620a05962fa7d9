// The reference terminal: the front-end draws the model PC's screen on it as on any
// terminal, glyphs and all; it answers the cursor-position report each drain asks, so
// the drain ends on its answer; and a session ends cleanly and opens again.
#include <gtest/gtest.h>

#include <string>

#include "platform/board/machine.h"
#include "platform/terminal/term_reference.h"
#include "platform/terminal/terminal.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;
namespace term = platform::term;

namespace {

std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(ReferenceTerminal, ShowsTheScreenAndAnswersEachDrain) {
    tmach::BootScreen();
    std::string error;
    ASSERT_TRUE(term::OpenReferenceTerminal(&error)) << error;
    EXPECT_EQ(term::RunTerminalName().rfind("libvterm ", 0), 0u) << term::RunTerminalName();
    EXPECT_NE(term::RunTerminalName().find("80 x 25"), std::string::npos);
    term::Attach();
    std::string opened;
    EXPECT_FALSE(term::OpenReferenceTerminal(&opened)) << "one session at a time";

    const uint8_t text = uint8_t(ui::ColourScheme.ScreenText);
    ui::ClearScreen(text);
    ui::DrawFrame(ui::WholeScreen, "Fixed Disk Benchmarks", text);
    ui::SetCursorPos(2, 3);
    ui::PutString("HDisk 0 Track To Track Seek", text);
    ui::SetCursorPos(2, 24);
    ui::PutString("\x1A bottom row", text);
    platform::ShowScreen(true);
    const int before = term::ReferenceAnswers();
    platform::DrainOutput();
    EXPECT_EQ(term::ReferenceAnswers(), before + 1);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(term::ReferenceRowText(row), Trimmed(tmach::RowText(row))) << "row " << row;
    EXPECT_NE(term::ReferenceRowText(0).find("\xE2\x95\x94"), std::string::npos) << "╔";

    // Every drain is answered: none is left to the time-out, after which the front-end
    // would ask no more.
    for (int i = 0; i < 5; ++i) platform::DrainOutput();
    EXPECT_EQ(term::ReferenceAnswers(), before + 6);

    term::CloseRunTerminal();
    EXPECT_EQ(term::ReferenceRowText(3), "");
    EXPECT_EQ(term::RunTerminalName(), "");
    ASSERT_TRUE(term::OpenReferenceTerminal(&error)) << error;
    term::CloseRunTerminal();
}

}  // namespace
