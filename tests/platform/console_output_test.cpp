// Screen output through the BIOS and DOS: the ANSI console driver's sequences, DOS
// console output with and without it, and BIOS calls aimed beyond the 80 x 25 screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_console.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace bios = platform::bios;
namespace dos = platform::dos;
namespace mem = platform::mem;

namespace {

void BootWith(bool driver) {
    auto c = tmach::TestConfig();
    c.ansiDriver = driver;
    tmach::Boot(c);
    bios::ScrollUp(0, 0x1F, 0, 0, 24, 79);
    bios::SetCursorPos(0, 0x0A0A);  // row 10, column 10
}

uint16_t Cursor() { return platform::bda::GetWord(platform::bda::CursorPos0); }

TEST(AnsiDriver, SequencesMoveAndClearTheRestIsShown) {
    struct Case {
        const char* text;
        uint16_t cursor;    // afterwards
        const char* row10;  // columns 10-19 afterwards
    } cases[] = {
        {"\x1b[5;20f$", 0x0413, "          "},  // 1-based, row first
        {"\x1b[0;0f$", 0x0000, "          "},   // 0 is the first row and column
        {"\x1b[H$", 0x0000, "          "},
        {"\x1b[99;200H$", 0x184F, "          "},  // stops at the edges
        {"\x1b[3A\x1b[2C\x1b[B\x1b[D$", 0x080B, "          "},
        {"\x1b[sab\x1b[uc$", 0x0A0B, "cb        "},
        {"ab\x1b[1;33mc$", 0x0A0D, "abc       "},  // colours taken, not shown
        {"\x1bXy$", 0x0A0D, "\u2190Xy       "},    // no sequence: shown as it is
        {"abcd\x1b[3D\x1b[K$", 0x0A0B, "a         "},
    };
    for (const Case& k : cases) {
        BootWith(true);
        dos::StringOutput(k.text);
        EXPECT_EQ(Cursor(), k.cursor) << k.text + 1;
        EXPECT_EQ(tmach::RowText(10, 10, 10), k.row10) << k.text + 1;
    }
    BootWith(true);
    dos::StringOutput("text\x1b[2J$");
    EXPECT_EQ(Cursor(), 0x0000);
    EXPECT_EQ(tmach::RowText(10, 10, 10), "          ");
    EXPECT_EQ(tmach::AttrAt(10, 10), 0x07);
}

TEST(DosConsole, WithoutTheDriverTheSequenceIsPrinted) {
    BootWith(false);
    dos::StringOutput("\x1b[0;0f$ not this");
    EXPECT_EQ(tmach::RowText(10, 10, 8), "\u2190[0;0f  ");
    EXPECT_EQ(Cursor(), 0x0A10);
    EXPECT_EQ(tmach::AttrAt(10, 10), 0x1F);  // the teletype keeps the cell's attribute
}

TEST(DosConsole, CharactersScrollAtTheBottomAndTabsExpand) {
    for (bool driver : {true, false}) {
        BootWith(driver);
        bios::SetCursorPos(0, 0x184F);
        mem::WriteByte(0xB800, 2 * 80, 'Q');  // row 1
        dos::CharOutput('*');
        EXPECT_EQ(tmach::CharAt(79, 23), '*') << driver;
        EXPECT_EQ(tmach::CharAt(0, 0), 'Q') << driver;
        EXPECT_EQ(Cursor(), 0x1800) << driver;
        dos::CharOutput('\t');
        EXPECT_EQ(Cursor(), 0x1808) << driver;
        dos::StringOutput("a\tb$");
        EXPECT_EQ(Cursor(), 0x1811) << driver;  // "a" at 8, blanks to 16, "b"
    }
}

// The program's call is noted once; the BIOS calls the driver makes on its way are part
// of it, and the screen is shown once, as the DOS call returns.
TEST(DosConsole, OneCallOneNoticeOneUpdate) {
    BootWith(true);
    tmach::ClearEvents();
    dos::StringOutput("\x1b[8;1fab$");
    const auto& log = tmach::Events();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, tmach::MachineEvent::Service);
    EXPECT_EQ(log[0].call.interrupt, 0x21);
    EXPECT_EQ(log[0].call.function, 0x09);
    EXPECT_EQ(log[0].text, "\x1b[8;1fab");
    EXPECT_EQ(log[1].kind, tmach::MachineEvent::Present);
}

// What the BIOS is asked to do beyond the 25 rows and 80 columns stays inside the
// screen's buffer: clipped there, or not done.
void ScreenWithGuard() {
    tmach::Boot();
    for (uint16_t off = 4000; off < 4400; off += 2) mem::WriteWord(0xB800, off, 0x5A5A);
    for (int i = 0; i < 2000; ++i)
        mem::WriteWord(0xB800, uint16_t(2 * i), uint16_t(0x1F00 | ('A' + i % 53)));
}

void ExpectGuard() {
    for (uint16_t off = 4000; off < 4400; off += 2)
        ASSERT_EQ(mem::ReadWord(0xB800, off), 0x5A5A) << off;
}

TEST(BiosVideo, CallsBeyondTheScreenStayInsideIt) {
    ScreenWithGuard();
    const auto screen = tmach::ScreenCells();
    bios::SetCursorPos(0, 0x1905);  // row 25: kept as given
    EXPECT_EQ(Cursor(), 0x1905);
    bios::WriteCharAttr(0, 'X', 0x47, 3);
    EXPECT_EQ(tmach::ScreenCells(), screen);
    ExpectGuard();

    // A window to row 25, column 80 is the whole screen.
    for (bool up : {true, false}) {
        ScreenWithGuard();
        up ? bios::ScrollUp(1, 0x2E, 0, 0, 24, 79) : bios::ScrollDown(1, 0x2E, 0, 0, 24, 79);
        const auto whole = tmach::ScreenCells();
        ScreenWithGuard();
        up ? bios::ScrollUp(1, 0x2E, 0, 0, 25, 80) : bios::ScrollDown(1, 0x2E, 0, 0, 25, 80);
        EXPECT_EQ(tmach::ScreenCells(), whole) << up;
        ExpectGuard();
    }

    // The teletype at row 25 writes nothing there and comes back to the last row.
    ScreenWithGuard();
    bios::SetCursorPos(0, 0x1905);
    bios::Teletype(0, 'Y', 0);
    EXPECT_EQ(Cursor(), 0x1806);
    ExpectGuard();
}

}  // namespace
