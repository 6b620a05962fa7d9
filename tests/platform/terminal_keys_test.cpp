// Key translation, glyphs, colours and the changed-cell diff of the terminal front-end;
// all without a terminal.
#include <curses.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/cp437.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_keys.h"
#include "platform/terminal/term_screen.h"
#include "tests/support/test_machine.h"

using namespace platform;
using namespace platform::term;

namespace {

TermInput Ch(int c) { return {c, false}; }
TermInput Fn(int code) { return {code, true}; }
// The characters of a text, one item each.
std::vector<TermInput> Chars(const std::string& text) {
    std::vector<TermInput> items;
    for (unsigned char c : text) items.push_back(Ch(c));
    return items;
}

// The word has the form the BIOS keyboard service returns: scan code in the high byte, character
// in the low byte. For 'q' that is scan code 10h and character 71h, 1071h.
struct KeyCase {
    TermInput in;
    uint16_t word;
};

// Keys without a character have a low byte of 0, as F1 with 3B00h. Inputs that differ between
// terminals must meet in one word: carriage return, line feed and KEY_ENTER all give 1C0Dh, and 8,
// 127 and KEY_BACKSPACE all give 0E08h. A character with no key on the US layout has scan code 0,
// as é with 0082h.
TEST(TerminalKeys, SingleInputsGiveBiosKeyWords) {
    const KeyCase cases[] = {
        // letters: same scan code for both cases, the character differs
        {Ch('q'), 0x1071},
        {Ch('Q'), 0x1051},
        {Ch('p'), 0x1970},
        {Ch('a'), 0x1E61},
        {Ch('l'), 0x266C},
        {Ch('z'), 0x2C7A},
        {Ch('M'), 0x324D},
        {Ch('y'), 0x1579},
        // main-row digits, shifted or not, keep scan codes 02h-0Bh
        {Ch('1'), 0x0231},
        {Ch('9'), 0x0A39},
        {Ch('0'), 0x0B30},
        {Ch('!'), 0x0221},
        {Ch('@'), 0x0340},
        {Ch('^'), 0x075E},
        {Ch('('), 0x0A28},
        {Ch(')'), 0x0B29},
        // punctuation and its shifted forms
        {Ch('-'), 0x0C2D},
        {Ch('_'), 0x0C5F},
        {Ch('='), 0x0D3D},
        {Ch('+'), 0x0D2B},
        {Ch('['), 0x1A5B},
        {Ch('{'), 0x1A7B},
        {Ch(']'), 0x1B5D},
        {Ch('}'), 0x1B7D},
        {Ch(';'), 0x273B},
        {Ch(':'), 0x273A},
        {Ch('\''), 0x2827},
        {Ch('"'), 0x2822},
        {Ch('`'), 0x2960},
        {Ch('~'), 0x297E},
        {Ch('\\'), 0x2B5C},
        {Ch('|'), 0x2B7C},
        {Ch(','), 0x332C},
        {Ch('<'), 0x333C},
        {Ch('.'), 0x342E},
        {Ch('>'), 0x343E},
        {Ch('/'), 0x352F},
        {Ch('?'), 0x353F},
        {Ch(' '), 0x3920},
        // control keys
        {Ch('\r'), 0x1C0D},
        {Ch('\n'), 0x1C0D},
        {Fn(KEY_ENTER), 0x1C0D},
        {Ch(27), 0x011B},
        {Fn(KEY_BACKSPACE), 0x0E08},
        {Ch(127), 0x0E08},
        {Ch(8), 0x0E08},
        {Ch('\t'), 0x0F09},
        {Ch(3), 0x2E03},
        {Ch(1), 0x1E01},
        {Ch(26), 0x2C1A},
        // function and cursor keys
        {Fn(KEY_F(1)), 0x3B00},
        {Fn(KEY_F(5)), 0x3F00},
        {Fn(KEY_F(10)), 0x4400},
        {Fn(KEY_UP), 0x4800},
        {Fn(KEY_DOWN), 0x5000},
        {Fn(KEY_LEFT), 0x4B00},
        {Fn(KEY_RIGHT), 0x4D00},
        {Fn(KEY_PPAGE), 0x4900},
        {Fn(KEY_NPAGE), 0x5100},
        {Fn(KEY_HOME), 0x4700},
        {Fn(KEY_END), 0x4F00},
        {Fn(KEY_IC), 0x5200},
        {Fn(KEY_DC), 0x5300},
        // a character beyond ASCII arrives as its code page 437 byte
        {Ch(0xE9), 0x0082},
        {Ch(0x00FC), 0x0081},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.in.function ? "function " : "char ") << c.in.code);
        // Comparing whole vectors also catches a surplus word, not just a wrong one.
        EXPECT_EQ(DecodeKeys({c.in}), std::vector<uint16_t>{c.word});
    }
}

// Curses delivers resize and mouse events through the same input as keys. They must give an empty
// list, not a word of 0, which a reader would take for a key.
TEST(TerminalKeys, InputsThatAreNoKeyGiveNothing) {
    for (TermInput in : {Fn(KEY_RESIZE), Fn(KEY_MOUSE), Ch(0x4E2D) /* no code page 437 form */})
        EXPECT_TRUE(DecodeKeys({in}).empty()) << in.code;
}

// Inputs that are decoded together, and the key words they must give in order; the word list may
// be empty.
struct BurstCase {
    std::vector<TermInput> burst;
    std::vector<uint16_t> words;
};

TEST(TerminalKeys, EscapeBurstsGiveAltKeysAndSequences) {
    const BurstCase cases[] = {
        {{Ch(27)}, {0x011B}},
        {{Ch(27), Ch('1')}, {0x3B00}},  // Alt+1..Alt+0 are F1..F10
        {{Ch(27), Ch('9')}, {0x4300}},
        {{Ch(27), Ch('0')}, {0x4400}},
        {{Ch(27), Ch(27)}, {0x011B, 0x011B}},
        {{Ch(27), Fn(KEY_UP)}, {0x011B, 0x4800}},
        {{Ch(27), Ch('x')}, {0x2D00}},
        {{Ch(27), Ch('1'), Ch(27), Ch('2')}, {0x3B00, 0x3C00}},
        // sequences the terminal description did not know; modifiers dropped
        {{Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('5'), Ch('A')}, {0x4800}},
        {{Ch(27), Ch('['), Ch('3'), Ch('~')}, {0x5300}},
        {{Ch(27), Ch('['), Ch('6'), Ch(';'), Ch('2'), Ch('~')}, {0x5100}},
        {{Ch(27), Ch('['), Ch('1'), Ch('5'), Ch('~')}, {0x3F00}},
        {{Ch(27), Ch('['), Ch('2'), Ch('1'), Ch('~')}, {0x4400}},
        {{Ch(27), Ch('O'), Ch('P')}, {0x3B00}},
        {{Ch(27), Ch('O'), Ch('F')}, {0x4F00}},
        {{Ch(27), Ch('['), Ch('9'), Ch('9'), Ch('~')}, {}},  // unknown: no key
        {{Ch(27), Ch('['), Ch('1')}, {}},                    // cut short: no stray characters
        {{Ch(27), Ch('['), Ch('C'), Ch('q')}, {0x4D00, 0x1071}},
        // Numbers of any length: one that would wrap around to 3 names no key, and a
        // modifier past any number still leaves the key it modifies.
        {Chars("\x1b[4294967299~"), {}},
        {Chars("\x1b[31;9999999999~"), {}},
        {Chars("\x1b[3;99999999999999999999~"), {0x5300}},
        {Chars("\x1b[00000000000000000000015~"), {0x3F00}},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(DecodeKeys(c.burst), c.words);
    }
}

// An answer of false means that more input could still change the meaning. Digits and semicolons
// keep a '[' sequence open until a final character such as A arrives, while 'O' needs exactly one
// more. Incomplete does not mean undecodable: a lone 27 is unfinished here, yet DecodeKeys gives
// 011Bh for it.
TEST(TerminalKeys, BurstCompleteWaitsForTheEndOfASequence) {
    EXPECT_TRUE(BurstComplete({Ch('a')}));
    EXPECT_TRUE(BurstComplete({Fn(KEY_UP)}));
    EXPECT_FALSE(BurstComplete({Ch(27)}));
    EXPECT_TRUE(BurstComplete({Ch(27), Ch('1')}));
    EXPECT_FALSE(BurstComplete({Ch(27), Ch('[')}));
    EXPECT_FALSE(BurstComplete({Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('5')}));
    EXPECT_TRUE(BurstComplete({Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('5'), Ch('A')}));
    EXPECT_FALSE(BurstComplete({Ch(27), Ch('O')}));
    EXPECT_TRUE(BurstComplete({Ch(27), Ch('O'), Ch('P')}));
}

// Codes below 20h have pictures of their own in video memory and must not reach the terminal as
// control characters: 0Ah is a glyph here, not a line feed.
TEST(TerminalGlyphs, CodePage437ShowsItsOwnGlyphs) {
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0A, U'◙'},
        {0x0F, U'☼'}, {0x10, U'►'}, {0x12, U'↕'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'},
        {0x1B, U'←'}, {0x1C, U'∟'}, {0x1F, U'▼'}, {'A', U'A'},  {0x7F, U'⌂'}, {0x80, U'Ç'},
        {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xBB, U'╗'}, {0xC9, U'╔'}, {0xCD, U'═'},
        {0xDB, U'█'}, {0xE1, U'ß'}, {0xFE, U'■'},
    };
    // The cast makes a failure print the code as a number; a uint8_t would print as a character.
    for (auto [code, glyph] : cases) EXPECT_EQ(Cp437ToUnicode(code), glyph) << int(code);
}

// wcwidth follows the LC_CTYPE locale, and in the plain C locale the glyphs beyond ASCII have no
// valid width, so a UTF-8 locale must be set before the loop.
TEST(TerminalGlyphs, EveryCodeIsOneColumnWideAndDistinct) {
    // A glyph of another width would shift the rest of its row on the terminal.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Holds the glyphs other than the space. Spaces are counted apart because several codes share
    // that one, which leaves 253 codes that must all differ.
    std::set<char32_t> seen;
    int blanks = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        char32_t g = Cp437ToUnicode(uint8_t(code));
        EXPECT_EQ(wcwidth(wchar_t(g)), 1) << std::hex << code;
        if (g == U' ')
            ++blanks;
        else
            EXPECT_TRUE(seen.insert(g).second) << "duplicate glyph at " << std::hex << code;
    }
    EXPECT_EQ(blanks, 3);  // 00h, 20h and FFh
}

// With the flag set, the character is a letter of the terminal's alternate line-drawing set;
// without it, it is plain ASCII. That set has single lines only, so the double corner C9h and the
// single corner DAh both become 'l'. Accented letters fall back to their base letter, as 82h to
// 'e'.
TEST(TerminalGlyphs, WithoutUtf8LinesUseTheTerminalsLineDrawing) {
    const std::pair<uint8_t, NarrowGlyph> cases[] = {
        {0xC9, {'l', true}},  {0xBB, {'k', true}},  {0xC8, {'m', true}}, {0xBC, {'j', true}},
        {0xCD, {'q', true}},  {0xBA, {'x', true}},  {0xB5, {'u', true}}, {0xC6, {'t', true}},
        {0xDA, {'l', true}},  {0xC5, {'n', true}},  {0xB1, {'a', true}}, {0xDB, {'0', true}},
        {0x00, {' ', false}}, {'A', {'A', false}},  {'~', {'~', false}}, {0x82, {'e', false}},
        {0x9A, {'U', false}}, {0xFF, {' ', false}},
    };
    for (auto [code, glyph] : cases) EXPECT_EQ(NarrowGlyphOf(code), glyph) << std::hex << int(code);
    // In the upper half FFh alone may turn into a blank; any other code must leave a visible mark.
    for (int code = 0x80; code < 0x100; ++code) {
        NarrowGlyph g = NarrowGlyphOf(uint8_t(code));
        EXPECT_TRUE(g.ch > 0x20 || code == 0xFF) << std::hex << code;  // nothing vanishes
    }
}

// The line-drawing set's arrows (+ , - .) are missing from the VT100 set most terminals
// take it for, which then shows those letters: arrows are plain ASCII, as xterm's own
// fallback has them, and no code at all is drawn with those four.
TEST(TerminalGlyphs, WithoutUtf8ArrowsArePlainAscii) {
    // The triangles 1Eh, 1Fh, 10h and 11h share their characters with the arrows that point the
    // same way.
    const std::pair<uint8_t, char> cases[] = {
        {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x1E, '^'},
        {0x1F, 'v'}, {0x10, '>'}, {0x11, '<'}, {0x12, '|'}, {0x1D, '-'},
    };
    for (auto [code, ch] : cases)
        EXPECT_EQ(NarrowGlyphOf(code), (NarrowGlyph{ch, false})) << std::hex << int(code);
    for (int code = 0; code < 0x100; ++code) {
        const NarrowGlyph g = NarrowGlyphOf(uint8_t(code));
        // The ban holds for the line-drawing set only: 1Dh is drawn as '-', which is allowed
        // because its flag is false.
        EXPECT_FALSE(g.lineDrawing && std::string(",+-.").find(g.ch) != std::string::npos)
            << std::hex << code;
    }
}

// CGA has blue in bit 0 and red in bit 2, curses the other way round, so 1 becomes 4 and 4 becomes
// 1, while green stays 2. Bright colours keep their distance of 8: CGA 9 becomes 12.
TEST(TerminalColours, CgaOrderBecomesCursesNumbers) {
    const int expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (int cga = 0; cga < 8; ++cga) {
        EXPECT_EQ(CursesColour(cga), expected[cga]) << cga;
        EXPECT_EQ(CursesColour(cga + 8), expected[cga] + 8) << cga + 8;
    }
}

// Bits 0 to 3 of an attribute are the foreground, bits 4 to 6 the background and bit 7 is blink.
// CEh is therefore bright yellow on red, blinking. With 16 colours the intensity bit picks a
// colour 8 higher; with 8 colours it becomes bold instead.
TEST(TerminalColours, AttributesBecomeStyles) {
    auto colour = [](int fg, int bg, bool bold = false, bool blink = false) {
        CellStyle s;
        s.foreground = fg;
        s.background = bg;
        s.bold = bold;
        s.blink = blink;
        return s;
    };
    // Foreground and background keep CellStyle's defaults, so StyleOf must leave them alone in the
    // mono palette for the comparisons to hold.
    auto mono = [](bool reverse, bool bold, bool underline = false, bool invisible = false) {
        CellStyle s;
        s.reverse = reverse;
        s.bold = bold;
        s.underline = underline;
        s.invisible = invisible;
        return s;
    };
    EXPECT_EQ(StyleOf(0x1F, Palette::Colours16), colour(COLOR_WHITE + 8, COLOR_BLUE));
    EXPECT_EQ(StyleOf(0x1F, Palette::Colours8), colour(COLOR_WHITE, COLOR_BLUE, true));
    EXPECT_EQ(StyleOf(0x47, Palette::Colours16), colour(COLOR_WHITE, COLOR_RED));
    EXPECT_EQ(StyleOf(0x74, Palette::Colours16), colour(COLOR_RED, COLOR_WHITE));
    EXPECT_EQ(StyleOf(0xCE, Palette::Colours16), colour(COLOR_YELLOW + 8, COLOR_RED, false, true));
    EXPECT_EQ(StyleOf(0x06, Palette::Colours8), colour(COLOR_YELLOW, COLOR_BLACK));
    // Monochrome attributes have fixed meanings instead of colours: 70h is reverse, 01h underlined
    // and 00h invisible.
    EXPECT_EQ(StyleOf(0x07, Palette::Mono), mono(false, false));
    EXPECT_EQ(StyleOf(0x70, Palette::Mono), mono(true, false));
    EXPECT_EQ(StyleOf(0x0F, Palette::Mono), mono(false, true));
    EXPECT_EQ(StyleOf(0x01, Palette::Mono), mono(false, false, true));
    EXPECT_EQ(StyleOf(0x00, Palette::Mono), mono(false, false, false, true));
    EXPECT_TRUE(StyleOf(0xF0, Palette::Mono).blink);
}

// Each cell is a video memory word with the attribute above the character: 1F20h is a space in
// bright white on blue.
CellBuffer Blank() {
    CellBuffer b;
    b.fill(0x1F20);
    return b;
}

// Cells are numbered row * 80 + column, and a run is given as row, first column and length.
TEST(TerminalDiff, OnlyChangedCellsAreRuns) {
    CellBuffer shown = Blank(), wanted = Blank();
    EXPECT_TRUE(ChangedRuns(shown, wanted).empty());

    // A menu bar moving one entry: two rows of 30 cells change attribute.
    for (int c = 21; c < 51; ++c) {
        wanted[10 * 80 + c] = 0x4F20;
        wanted[11 * 80 + c] = 0x7420;
    }
    EXPECT_EQ(ChangedRuns(shown, wanted), (std::vector<CellRun>{{10, 21, 30}, {11, 21, 30}}));

    // A run never crosses a row end; unchanged cells split runs.
    wanted = Blank();
    // Cells 79 and 80 are neighbours in the buffer but lie on rows 0 and 1, so they must give two
    // runs. Cells 83 and 85 are columns 3 and 5 of row 1, split by the unchanged cell 84.
    wanted[79] = wanted[80] = 0x1F41;
    wanted[83] = wanted[85] = 0x1F42;
    EXPECT_EQ(ChangedRuns(shown, wanted),
              (std::vector<CellRun>{{0, 79, 1}, {1, 0, 1}, {1, 3, 1}, {1, 5, 1}}));

    // Same character, other attribute counts as a change.
    wanted = Blank();
    // Cell 1999 is 24 * 80 + 79, the last on the screen, so this also covers the end of the
    // buffer.
    wanted[1999] = 0x9F20;
    EXPECT_EQ(ChangedRuns(shown, wanted), (std::vector<CellRun>{{24, 79, 1}}));
}

TEST(TerminalVideoBuffer, ReadsThePageOfTheCurrentMode) {
    auto cfg = testmachine::TestConfig();
    cfg.startVideoMode = 7;
    testmachine::Boot(cfg);
    // Different words go to the monochrome and the colour segment, so the value read tells which
    // of them was used.
    mem::WriteWord(0xB000, 0, 0x7058);
    mem::WriteWord(0xB800, 0, 0x1F41);
    CellBuffer cells;
    ReadVideoBuffer(cells);
    EXPECT_EQ(cells[0], 0x7058);
    EXPECT_TRUE(MonochromeMode());

    bios::SetVideoMode(3);
    // Cells take two bytes, so this is the last cell of the page, at offset 3998.
    mem::WriteWord(0xB800, 2 * (24 * 80 + 79), 0x4E5A);
    ReadVideoBuffer(cells);
    EXPECT_EQ(cells[1999], 0x4E5A);
    EXPECT_FALSE(MonochromeMode());

    // 40 columns: rows are 40 cells apart in the buffer, the right half stays blank.
    bios::SetVideoMode(1);
    // Offset 80 is row 1, column 0 of a 40-column page, which must show up as cell 80, the start
    // of row 1 in the 80-column buffer. A straight copy would put it in cell 40, in the right half
    // of row 0, where a blank in attribute 07h is expected.
    mem::WriteWord(0xB800, 2 * 40, 0x1E31);
    ReadVideoBuffer(cells);
    EXPECT_EQ(cells[80], 0x1E31);
    EXPECT_EQ(cells[40], 0x0720);
    EXPECT_EQ(cells[79], 0x0720);
}

}  // namespace
