#pragma once
// The least a terminal needs to show a change of the 80 x 25 cells: a raw encoder for an
// xterm-like terminal (TERM=xterm-256color, 16 colours), for the benchmarks to hold the
// front-end's bytes against.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/board/cp437.h"
#include "platform/terminal/term_screen.h"

namespace perf {

using platform::term::CellBuffer;

// A raw encoder for an xterm-like terminal: absolute or relative cursor moves, whichever
// is shorter, SGR only for what changed, erase to the end of the line for trailing
// blanks and erase in place (ECH) for a run of blanks within a row, and a full-screen
// change that is a one-line scroll sent as SU / SD.
namespace term = platform::term;

struct RawTerminal {
    CellBuffer shown{};
    int row = -1, column = -1;  // -1: not known
    bool wrapPending = false;
    term::CellStyle style{};
    bool styleKnown = false;
    std::string out;

    void Move(int r, int c) {
        if (row == r && column == c && !wrapPending) return;
        if (wrapPending && row + 1 == r && c == 0 && r < term::ScreenHeight) {
            row = r;
            column = 0;
            wrapPending = false;
            return;
        }
        std::string best =
            "\x1b[" + std::to_string(r + 1) + (c ? ";" + std::to_string(c + 1) : "") + "H";
        if (r == 0 && c == 0) best = "\x1b[H";
        if (row >= 0) {
            std::string rel;
            // A line feed is one down: the front-end's terminal does not make it CR LF.
            if (r == row + 1)
                rel += "\n";
            else if (r != row)
                rel += "\x1b[" + (std::abs(r - row) > 1 ? std::to_string(std::abs(r - row)) : "") +
                       (r > row ? "B" : "A");
            int from = column;
            if (c != from) {
                std::string h = "\x1b[" +
                                (std::abs(c - from) > 1 ? std::to_string(std::abs(c - from)) : "") +
                                (c > from ? "C" : "D");
                if (c < from && from - c <= 3 && !wrapPending)
                    h = std::string(size_t(from - c), '\b');
                std::string cr = "\r" + (c ? "\x1b[" + (c > 1 ? std::to_string(c) : "") + "C" : "");
                rel += cr.size() < h.size() ? cr : h;
            }
            if (rel.size() < best.size()) best = rel;
        }
        out += best;
        row = r;
        column = c;
        wrapPending = false;
    }

    static std::string Sgr(const term::CellStyle& s) {
        std::string p = "0";
        if (s.bold) p += ";1";
        if (s.blink) p += ";5";
        p += ";" + std::to_string(s.foreground < 8 ? 30 + s.foreground : 90 + s.foreground - 8);
        p += ";" + std::to_string(40 + s.background);
        return "\x1b[" + p + "m";
    }

    void Style(const term::CellStyle& s) {
        if (styleKnown && s == style) return;
        std::string full = Sgr(s);
        if (styleKnown && (style.bold <= s.bold) && (style.blink <= s.blink)) {
            std::string p;
            auto add = [&](int v) { p += (p.empty() ? "" : ";") + std::to_string(v); };
            if (s.bold && !style.bold) add(1);
            if (s.blink && !style.blink) add(5);
            if (s.foreground != style.foreground)
                add(s.foreground < 8 ? 30 + s.foreground : 90 + s.foreground - 8);
            if (s.background != style.background) add(40 + s.background);
            std::string changed = "\x1b[" + p + "m";
            if (changed.size() < full.size()) full = changed;
        }
        out += full;
        style = s;
        styleKnown = true;
    }

    static term::CellStyle StyleOfCell(uint16_t cell) {
        return term::StyleOf(uint8_t(cell >> 8), term::Palette::Colours16);
    }

    static std::string Glyph(uint16_t cell) {
        if (StyleOfCell(cell).invisible) return " ";
        std::string s;
        platform::AppendUtf8(s, platform::Cp437ToUnicode(uint8_t(cell)));
        return s;
    }

    // Blank cells of the same background and blinking look alike whatever their
    // foreground: a terminal showing `a` shows `b`. With stillBlanks (as the front-end
    // sends the screen-output tests) a still blank stands for a blinking one, as erasing
    // gives still ones, but not the other way round.
    bool stillBlanks = false;
    static bool Blank(uint16_t c) { return uint8_t(c) == ' ' || uint8_t(c) == 0; }
    bool Looks(uint16_t a, uint16_t b) const {
        if (a == b) return true;
        const uint16_t blink = (stillBlanks ? a & ~b : a ^ b) & 0x8000;
        return Blank(a) && Blank(b) && ((a >> 12) & 7) == ((b >> 12) & 7) && !blink;
    }

    // A blank shows only its background and blinking: keep the rest of the attributes in
    // force.
    term::CellStyle BlankStyle(uint16_t cell) const {
        term::CellStyle s = StyleOfCell(cell);
        if (!Blank(cell) || !styleKnown) return s;
        term::CellStyle b = style;
        b.background = s.background;
        b.blink = stillBlanks ? style.blink && s.blink : s.blink;
        return b;
    }

    void Put(int r, int c, uint16_t cell) {
        Move(r, c);
        Style(BlankStyle(cell));
        out += Glyph(cell);
        shown[size_t(r * term::ScreenWidth + c)] = cell;
        if (c == term::ScreenWidth - 1) {
            wrapPending = true;
        } else {
            column = c + 1;
        }
    }

    bool RowsShifted(const CellBuffer& next, int by) const {
        for (int r = 0; r < term::ScreenHeight - 1; ++r) {
            int from = by > 0 ? r + 1 : r, to = by > 0 ? r : r + 1;
            for (int c = 0; c < term::ScreenWidth; ++c)
                if (!Looks(shown[size_t(from * term::ScreenWidth + c)],
                           next[size_t(to * term::ScreenWidth + c)]))
                    return false;
        }
        return true;
    }

    // A scroll fills the new line with blanks of the current background.
    void Scroll(int by) {
        // At the bottom line a line feed scrolls, at the top a reverse index.
        if (by > 0) {
            out += row == term::ScreenHeight - 1 && !wrapPending ? "\n" : "\x1b[S";
        } else {
            out += row == 0 && !wrapPending ? "\x1bM" : "\x1b[T";
        }
        const int w = term::ScreenWidth;
        if (by > 0) {
            std::copy(shown.begin() + w, shown.end(), shown.begin());
            std::fill(shown.end() - w, shown.end(), BlankOfCurrent());
        } else {
            std::copy_backward(shown.begin(), shown.end() - w, shown.end());
            std::fill(shown.begin(), shown.begin() + w, BlankOfCurrent());
        }
    }

    uint16_t BlankOfCurrent() const {
        // The CGA background whose curses colour is the current one.
        for (int bg = 0; bg < 8; ++bg)
            if (term::CursesColour(bg) == style.background) return uint16_t((bg << 12) | 0x0720);
        return 0x0720;
    }

    // Whichever is shorter: the changes as they are, or a scroll first where the whole
    // screen moved by a line.
    void Show(const CellBuffer& next) {
        RawTerminal plain = *this;
        plain.out.clear();
        plain.Draw(next);
        for (int by : {1, -1}) {
            if (!styleKnown || !RowsShifted(next, by)) continue;
            RawTerminal scrolled = *this;
            scrolled.out.clear();
            scrolled.Scroll(by);
            scrolled.Draw(next);
            if (scrolled.out.size() < plain.out.size()) plain = scrolled;
        }
        const std::string before = out;
        *this = plain;
        out = before + plain.out;
    }

    void Draw(const CellBuffer& next) {
        for (int r = 0; r < term::ScreenHeight; ++r) {
            const int base = r * term::ScreenWidth;
            // Trailing blanks of one background that differ: erase to the end of the line
            // (which gives still blanks).
            int tail = term::ScreenWidth;
            while (tail > 0 && Blank(next[size_t(base + tail - 1)]) &&
                   (stillBlanks || !(next[size_t(base + tail - 1)] & 0x8000)) &&
                   ((next[size_t(base + tail - 1)] >> 12) & 7) ==
                       ((next[size_t(base + term::ScreenWidth - 1)] >> 12) & 7))
                --tail;
            bool tailDiffers = false;
            for (int c = tail; c < term::ScreenWidth; ++c)
                tailDiffers |= !Looks(shown[size_t(base + c)], next[size_t(base + c)]);
            const bool erase = tailDiffers && term::ScreenWidth - tail >= 4;
            const int end = erase ? tail : term::ScreenWidth;
            for (int c = 0; c < end; ++c) {
                if (Looks(shown[size_t(base + c)], next[size_t(base + c)])) continue;
                const uint16_t cell = next[size_t(base + c)];
                if (Blank(cell) && (stillBlanks || !StyleOfCell(cell).blink)) {
                    // Blanks erased in place, where that and the move past them are shorter.
                    int n = 1;
                    while (c + n < end &&
                           Looks(uint16_t(cell & 0x7FFF), next[size_t(base + c + n)]))
                        ++n;
                    const std::string count = std::to_string(n);
                    if (size_t(n) > 2 * (3 + count.size())) {
                        Move(r, c);
                        Style(BlankStyle(cell));
                        out += "\x1b[" + count + "X";
                        for (int k = c; k < c + n; ++k) shown[size_t(base + k)] = cell;
                        c += n - 1;
                        continue;
                    }
                }
                // A short gap of cells already right in the current style: write through.
                if (row == r && !wrapPending && column < c && c - column <= 3) {
                    bool through = true;
                    for (int g = column; g < c && through; ++g)
                        through = StyleOfCell(next[size_t(base + g)]) == style &&
                                  Glyph(next[size_t(base + g)]).size() == 1;
                    if (through)
                        for (int g = column; g < c; ++g) Put(r, g, next[size_t(base + g)]);
                }
                Put(r, c, next[size_t(base + c)]);
            }
            if (erase) {
                Move(r, tail);
                Style(BlankStyle(next[size_t(base + term::ScreenWidth - 1)]));
                out += "\x1b[K";
                for (int c = tail; c < term::ScreenWidth; ++c)
                    shown[size_t(base + c)] = next[size_t(base + c)];
            }
        }
    }
};

}  // namespace perf
