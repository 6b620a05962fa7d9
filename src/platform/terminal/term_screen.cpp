#include "platform/terminal/term_screen.h"

#include <bit>
#include <cstring>

#include "platform/board/bda.h"
#include "platform/board/memory.h"

namespace platform::term {

int CursesColour(int cga) {
    // CGA counts blue, green, red as bits 0, 1, 2; curses (ANSI) counts red, green, blue.
    static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[cga & 7] + (cga & 8);
}

CellStyle StyleOf(uint8_t attribute, Palette palette) {
    CellStyle s;
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
    s.blink = attribute & 0x80;
    if (palette == Palette::Mono) {
        // As a monochrome adapter shows them: 00h blank, light background reverse,
        // foreground 1 on black underlined, intensity bold.
        s.invisible = (attribute & 0x7F) == 0;
        s.reverse = bg == 7;
        s.underline = (attribute & 0x77) == 0x01;
        s.bold = fg & 8;
        return s;
    }
    s.background = CursesColour(bg);
    if (palette == Palette::Colours16) {
        s.foreground = CursesColour(fg);
    } else {
        s.foreground = CursesColour(fg & 7);
        s.bold = fg & 8;
    }
    return s;
}

NarrowGlyph NarrowGlyphOf(uint8_t code) {
    // Line drawing for B0h-DFh, double and mixed lines drawn as single ones; then the
    // few other symbols the terminal's alternate set has. Not its arrows: the VT100 set
    // that most terminals (tmux, screen) take it for has none, and shows the letters
    // themselves. Arrows are ^ v < >, as xterm falls back to them.
    static const char boxes[] =
        "aaaxuuukkuxkjjjkmvwtqntt"
        "mlvwtqnvvwwmmllnnjl0000"
        "0";
    static const struct {
        uint8_t code;
        char acs;
    } symbols[] = {{0x04, '`'}, {0x07, '~'}, {0x9C, '}'}, {0xE3, '{'}, {0xF1, 'g'},
                   {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFE, '0'}};
    static const char low[] =
        " OO*+**.oOo?"
        "?!!*><|!PS_|^v><L-^v";  // two literals: ?? starts no trigraph
    static const char high[] =
        "CueaaaaceeeiiiAA"
        "EaAooouuyOUcLYPf"
        "aiounNao?++24!<>"
        "................"
        "................"
        "................"
        "aBGpSsutFTOd8fen"
        "=+><()/~o..Vn2# ";
    static_assert(sizeof boxes == 0x30 + 1 && sizeof low == 0x20 + 1 && sizeof high == 0x80 + 1);
    if (code >= 0xB0 && code <= 0xDF) return {boxes[code - 0xB0], true};
    for (const auto& s : symbols)
        if (s.code == code) return {s.acs, true};
    if (code < 0x20) return {low[code], false};
    if (code < 0x7F) return {char(code), false};
    if (code == 0x7F) return {'^', false};
    return {high[code - 0x80], false};
}

std::vector<CellRun> ChangedRuns(const CellBuffer& shown, const CellBuffer& wanted) {
    std::vector<CellRun> runs;
    for (int r = 0; r < ScreenHeight; ++r) {
        const int base = r * ScreenWidth;
        for (int c = 0; c < ScreenWidth;) {
            if (shown[base + c] == wanted[base + c]) {
                ++c;
                continue;
            }
            int start = c;
            while (c < ScreenWidth && shown[base + c] != wanted[base + c]) ++c;
            runs.push_back({r, start, c - start});
        }
    }
    return runs;
}

bool MonochromeMode() { return mem::Base()[(uint32_t(bda::Segment) << 4) + bda::VideoMode] == 7; }

void ReadVideoBuffer(CellBuffer& out) {
    const uint32_t start = uint32_t(MonochromeMode() ? 0xB000 : 0xB800) << 4;
    int columns = bda::GetWord(bda::ScreenColumns);
    if (columns <= 0 || columns > ScreenWidth) columns = ScreenWidth;
    const uint8_t* m = mem::Base();
    if (std::endian::native == std::endian::little && columns == ScreenWidth) {
        // The usual case, one block.
        std::memcpy(out.data(), m + start, sizeof out);
        return;
    }
    for (int r = 0; r < ScreenHeight; ++r) {
        for (int c = 0; c < ScreenWidth; ++c) {
            uint16_t cell = 0x0720;
            if (c < columns) {
                uint32_t at = start + uint32_t(r * columns + c) * 2;
                cell = uint16_t(m[at & (mem::Size - 1)] | m[(at + 1) & (mem::Size - 1)] << 8);
            }
            out[r * ScreenWidth + c] = cell;
        }
    }
}

}  // namespace platform::term
