#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;

namespace {

// Gives neighbouring cells different characters and attributes, so a cell put back in the wrong
// place shows up in a comparison. The largest attribute is 24 * 7 + 79 = 247, which still fits a
// byte.
void FillScreenWithPattern() {
    for (int r = 0; r < 25; ++r) {
        ui::SetCursorPos(0, r);
        for (int c = 0; c < 80; ++c) ui::PutChar(uint8_t('A' + (r + c) % 26), uint8_t(r * 7 + c));
    }
}

class WindowTest : public ::testing::TestWithParam<uint8_t> {};

TEST_P(WindowTest, OpenThenCloseRestoresEveryCellAndShadow) {
    auto cfg = tmach::TestConfig();
    cfg.startVideoMode = GetParam();
    tmach::Boot(cfg);
    ui::InitScreen();
    FillScreenWithPattern();
    ui::SetCursorPos(5, 5);
    auto before = tmach::ScreenCells();
    ui::OpenWindow({10, 5, 40, 12}, "Title", uint8_t(ui::ColourScheme.WindowFrame));
    EXPECT_NE(before, tmach::ScreenCells());
    bool colour = GetParam() != 7;
    // Shadow: two columns right, one row below, characters kept.
    EXPECT_EQ(tmach::CharAt(41, 6), before[(6 * 80 + 41) * 2]);
    EXPECT_EQ(tmach::AttrAt(41, 6), colour ? 0x07 : before[(6 * 80 + 41) * 2 + 1]);
    EXPECT_EQ(tmach::AttrAt(42, 12), colour ? 0x07 : before[(12 * 80 + 42) * 2 + 1]);
    EXPECT_EQ(tmach::AttrAt(12, 13), colour ? 0x07 : before[(13 * 80 + 12) * 2 + 1]);
    EXPECT_EQ(tmach::AttrAt(11, 13), before[(13 * 80 + 11) * 2 + 1]);  // shadow starts at x1 + 2
    EXPECT_EQ(tmach::AttrAt(41, 5), before[(5 * 80 + 41) * 2 + 1]);    // and at y1 + 1
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(5, 5));
    ui::CloseWindow({10, 5, 40, 12});
    EXPECT_EQ(before, tmach::ScreenCells());
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowTest, ::testing::Values(3, 7));

TEST(Frame, TitleIsCentredBetweenBrackets) {
    tmach::Boot();
    ui::InitScreen();
    ui::DrawFrame({20, 8, 57, 14}, "Main Menu - Select Function", 0x47);
    EXPECT_EQ(tmach::RowText(8, 20, 38), "╔═══╡Main Menu - Select Function╞════╗");
    EXPECT_EQ(tmach::AttrAt(25, 8), 0x4F);  // title intensified
    EXPECT_EQ(tmach::AttrAt(24, 8), 0x47);
    ui::DrawFrame({0, 0, 2, 2}, "", 0x1F);
    EXPECT_EQ(tmach::RowText(0, 0, 3), "╔═╗");
    EXPECT_EQ(tmach::RowText(1, 0, 3), "║ ║");
    EXPECT_EQ(tmach::RowText(2, 0, 3), "╚═╝");
}

TEST(Screen, MonochromeModesChooseMonochromeColours) {
    // Mode 2 shares the monochrome colours with mode 7 but keeps its cells at segment 0xB800.
    for (uint8_t mode : {2, 7}) {
        auto cfg = tmach::TestConfig();
        cfg.startVideoMode = mode;
        tmach::Boot(cfg);
        ui::InitScreen();
        EXPECT_EQ(ui::ColourScheme.WindowText, 0x07);
        EXPECT_EQ(ui::ColourScheme.WindowFrame, 0x07);
        EXPECT_EQ(ui::ColourScheme.ScreenText, 0x70);
        EXPECT_EQ(ui::ColourScheme.TableRowDim, 0x70);
        EXPECT_EQ(ui::ColourScheme.TableRowBright, 0x70);
        EXPECT_EQ(ui::ColourScheme.HelpColour, 0x07);
        EXPECT_EQ(ui::ColourScheme.TestPatternText, 0x0F);
        EXPECT_EQ(ui::ColourScheme.ShadowColour, 0x07);
        EXPECT_EQ(ui::ScreenSegment, mode == 7 ? 0xB000 : 0xB800);
        EXPECT_EQ(ui::Inverse(ui::ColourScheme.WindowText), 0x70);
    }
}

TEST(Screen, StartInFortyColumnOrGraphicsModeSwitchesToColourText) {
    for (uint8_t mode : {1, 4, 0x13}) {
        auto cfg = tmach::TestConfig();
        cfg.startVideoMode = mode;
        tmach::Boot(cfg);
        ui::InitScreen();
        uint8_t now = 0, cols = 0;
        platform::bios::GetVideoMode(&now, &cols, nullptr);
        EXPECT_EQ(now, 3);
        EXPECT_EQ(ui::ScreenColumns, 80);
        EXPECT_EQ(ui::ColourScheme.ScreenText, 0x1F);
    }
}

TEST(Cursor, StackKeepsHundredPositions) {
    tmach::Boot();
    ui::InitScreen();
    // One push more than the stack holds. The last, at column 20 of row 1, must be dropped without
    // displacing an older entry, so the first pop gives number 99: column 19, row 1.
    for (int i = 0; i < 101; ++i) {
        ui::SetCursorPos(i % 80, i / 80);
        ui::PushCursor();
    }
    EXPECT_EQ(ui::CursorDepth(), 100);
    ui::SetCursorPos(50, 20);
    for (int i = 99; i >= 0; --i) {
        ui::PopCursor();
        ASSERT_EQ(ui::GetCursorPos(), ui::Position(i % 80, i / 80));
    }
    ui::SetCursorPos(7, 7);
    // The stack is empty by now, so this pop must leave the cursor where it is.
    ui::PopCursor();
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(7, 7));
}

TEST(Cursor, MovesOutsideTheScreenAreIgnored) {
    tmach::Boot();
    ui::InitScreen();
    ui::SetCursorPos(10, 24);
    // Row 25 does not exist, so the whole move is dropped, including the change to column 3.
    ui::NextLine(3);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(10, 24));
    ui::ToColumn(80);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(10, 24));
    ui::PutString("", 0x1F);
    ui::PutCharRepeated('x', 0, 0x1F);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(10, 24));
    EXPECT_EQ(tmach::CharAt(10, 24), ' ');
}

TEST(Cursor, HideTwiceThenRestoreGivesTheFirstShape) {
    tmach::Boot();
    ui::InitScreen();
    uint16_t original = 0;
    platform::bios::GetCursorPos(0, nullptr, &original);
    ui::HideCursor();
    // A second hide must not save the hidden shape over the original, or the restore would bring
    // back 0x2000.
    ui::HideCursor();
    uint16_t hidden = 0;
    platform::bios::GetCursorPos(0, nullptr, &hidden);
    EXPECT_EQ(hidden, 0x2000);
    ui::RestoreCursorShape();
    uint16_t back = 0;
    platform::bios::GetCursorPos(0, nullptr, &back);
    EXPECT_EQ(back, original);
}

TEST(Screen, PutStringShowsControlCharactersAndRunsOnToTheNextRow) {
    tmach::Boot();
    ui::InitScreen();
    ui::SetCursorPos(78, 3);
    ui::PutString("a\nb", 0x1F);
    EXPECT_EQ(tmach::CharAt(78, 3), 'a');
    EXPECT_EQ(tmach::CharAt(79, 3), 0x0A);
    EXPECT_EQ(tmach::CharAt(0, 4), 'b');
    // The row is in the high byte and the column in the low one: 0x034E + 3 = 0x0351.
    EXPECT_EQ(ui::GetCursorPos(), 0x0351);  // the word grew by three: row 3, "column 81"
    ui::PutChar('c', 0x1F);                 // and the next cell follows in the buffer
    EXPECT_EQ(tmach::CharAt(1, 4), 'c');
    // A full row leaves the cursor on its row, so the next line is the one below.
    ui::SetCursorPos(0, 2);
    ui::PutCharRepeated(0xC4, 80, 0x1F);
    ui::NextLine(3);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(3, 3));
}

}  // namespace
