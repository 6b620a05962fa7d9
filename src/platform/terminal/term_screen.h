#pragma once
// What the terminal should show: the video buffer as cells, attributes as curses
// colours and video attributes, and which cells changed. No curses calls here.
#include <array>
#include <cstdint>
#include <vector>

namespace platform::term {

constexpr int ScreenWidth = 80;
constexpr int ScreenHeight = 25;
using CellBuffer = std::array<uint16_t, ScreenWidth * ScreenHeight>;  // char low, attribute high

// The curses colour number of a colour in CGA order (0-15; 8-15 are the bright ones).
int CursesColour(int cga);

enum class Palette {
    Mono,       // no colours: reverse, bold, underline, blink only
    Colours8,   // bright foregrounds drawn bold
    Colours16,  // bright foregrounds as colours 8-15
};

struct CellStyle {
    int foreground = -1;  // curses colour numbers; -1 in Mono (terminal default)
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool invisible = false;  // drawn as a blank
    bool operator==(const CellStyle&) const = default;
};
CellStyle StyleOf(uint8_t attribute, Palette palette);

// How a code page 437 character is drawn where the locale is not UTF-8: a line-drawing
// character of the terminal (the curses alternate-set letter, e.g. 'l' for a top left
// corner) or a plain ASCII look-alike.
struct NarrowGlyph {
    char ch = ' ';
    bool lineDrawing = false;
    bool operator==(const NarrowGlyph&) const = default;
};
NarrowGlyph NarrowGlyphOf(uint8_t code);

// Runs of consecutive changed cells, row by row, left to right.
struct CellRun {
    int row = 0;
    int column = 0;
    int length = 0;
    bool operator==(const CellRun&) const = default;
};
std::vector<CellRun> ChangedRuns(const CellBuffer& shown, const CellBuffer& wanted);

// Display page 0 of the model's text buffer (B000h in mode 7, else B800h), laid out
// with the BIOS column count; columns beyond it are blank.
void ReadVideoBuffer(CellBuffer& out);
bool MonochromeMode();  // video mode 7

}  // namespace platform::term
