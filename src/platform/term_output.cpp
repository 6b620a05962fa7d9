// Direct output for the screen-output tests: each service call's change goes to the
// terminal in one write, with the terminal's own sequences (terminfo) and not through a
// curses refresh, which ends every update by putting the colours back to normal and so
// costs several times the bytes of one changed cell. Whole-screen scrolls go out as
// terminal scrolls. Curses takes over again afterwards with what the terminal shows.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/term_parts.h"

namespace platform::term {
namespace {

FILE* Out = nullptr;
std::string Buffer;
int Row = -1, Column = -1;  // where the terminal's cursor is; -1 when not known
CellStyle Current;          // the terminal's attributes; normal when curses hands over
bool StyleKnown = false;

const char* Cap(const char* name) {
    char* s = tigetstr(name);
    return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

// Plain sequences only: a padding mark would need curses' delays.
bool Plain(const char* s) { return s && !std::strstr(s, "$<"); }

std::string Param(const char* cap, int a) { return cap ? tiparm(cap, a) : std::string(); }
std::string Param(const char* cap, int a, int b) { return cap ? tiparm(cap, a, b) : std::string(); }

struct Caps {
    const char *cup, *cub1, *cuf1, *cub, *cuf, *hpa, *cr;
    const char *sgr0, *setaf, *setab, *bold, *blink, *rev, *smul;
    const char *el, *ind, *indn, *ri, *rin;
    bool bce = false, newlineMoves = false;
} C;

void Emit(const std::string& s) { Buffer += s; }
void Emit(const char* s) {
    if (s) Buffer += s;
}

// The shortest way from where the cursor is to (r, c).
void MoveTo(int r, int c) {
    if (r == Row && c == Column) return;
    std::string best = Param(C.cup, r, c);
    if (r == Row && Column >= 0) {
        const int d = c - Column;
        std::string rel;
        if (d > 0) {
            rel = d == 1 && C.cuf1 ? std::string(C.cuf1) : Param(C.cuf, d);
        } else if (d < 0 && C.cub1 && -d <= 4) {
            for (int i = 0; i < -d; ++i) rel += C.cub1;
        } else {
            rel = Param(C.cub, -d);
        }
        if (!rel.empty() && rel.size() < best.size()) best = rel;
        if (C.hpa) {
            std::string h = Param(C.hpa, c);
            if (h.size() < best.size()) best = h;
        }
        if (C.cr && c == 0 && std::strlen(C.cr) < best.size()) best = C.cr;
    }
    Emit(best);
    Row = r;
    Column = c;
}

void SetStyle(const CellStyle& s) {
    if (StyleKnown && s == Current) return;
    const bool off = !StyleKnown || (Current.bold && !s.bold) || (Current.blink && !s.blink) ||
                     (Current.reverse && !s.reverse) || (Current.underline && !s.underline) ||
                     (Current.foreground >= 0 && s.foreground < 0) || (Current.background >= 0 && s.background < 0);
    CellStyle from = Current;
    if (off) {
        Emit(C.sgr0);
        from = CellStyle{};
    }
    if (s.bold && !from.bold) Emit(C.bold);
    if (s.blink && !from.blink) Emit(C.blink);
    if (s.reverse && !from.reverse) Emit(C.rev);
    if (s.underline && !from.underline) Emit(C.smul);
    if (s.foreground >= 0 && s.foreground != from.foreground) Emit(Param(C.setaf, s.foreground));
    if (s.background >= 0 && s.background != from.background) Emit(Param(C.setab, s.background));
    Current = s;
    StyleKnown = true;
}

void AppendUtf8(char32_t u) {
    if (u < 0x80) {
        Buffer += char(u);
    } else if (u < 0x800) {
        Buffer += char(0xC0 | (u >> 6));
        Buffer += char(0x80 | (u & 0x3F));
    } else {
        Buffer += char(0xE0 | (u >> 12));
        Buffer += char(0x80 | ((u >> 6) & 0x3F));
        Buffer += char(0x80 | (u & 0x3F));
    }
}

Palette Colours = Palette::Mono;

CellStyle StyleOfCell(uint16_t cell) { return TerminalStyleOf(uint8_t(cell >> 8), Colours); }

void Put(CellBuffer& shown, int r, int c, uint16_t cell) {
    MoveTo(r, c);
    const CellStyle s = StyleOfCell(cell);
    SetStyle(s);
    AppendUtf8(s.invisible ? U' ' : Cp437ToUnicode(uint8_t(cell)));
    shown[size_t(r * ScreenWidth + c)] = cell;
    // After the last column terminals differ on where the cursor stands.
    if (c == ScreenWidth - 1) {
        Row = Column = -1;
    } else {
        Column = c + 1;
    }
}

// A cell nobody can match: what the terminal shows there is not known.
constexpr uint16_t Unknown = 0xFFFF;

bool Blank(uint16_t cell) { return (uint8_t(cell) == ' ' || uint8_t(cell) == 0) && cell != Unknown; }

bool SameRows(const CellBuffer& a, int from, const CellBuffer& b, int to, int count) {
    return std::equal(a.begin() + from * ScreenWidth, a.begin() + (from + count) * ScreenWidth,
                      b.begin() + to * ScreenWidth);
}

int RowsDiffering(const CellBuffer& a, const CellBuffer& b) {
    int n = 0;
    for (int r = 0; r < ScreenHeight; ++r) n += !SameRows(a, r, b, r, 1);
    return n;
}

// The whole screen moved by one line: scroll the terminal and leave one line to draw.
bool Scrolled(CellBuffer& shown, const CellBuffer& wanted) {
    if (RowsDiffering(shown, wanted) < 3) return false;
    const int last = ScreenHeight - 1;
    if (SameRows(shown, 1, wanted, 0, last)) {
        if (C.ind && C.newlineMoves && Row == last) {
            Emit(C.ind);
        } else if (C.indn) {
            Emit(Param(C.indn, 1));
        } else if (C.ind && C.newlineMoves) {
            MoveTo(last, Column >= 0 ? Column : 0);
            Emit(C.ind);
        } else {
            return false;
        }
        std::copy(shown.begin() + ScreenWidth, shown.end(), shown.begin());
        std::fill(shown.end() - ScreenWidth, shown.end(), Unknown);
        return true;
    }
    if (SameRows(shown, 0, wanted, 1, last)) {
        if (C.ri && Row == 0) {
            Emit(C.ri);
        } else if (C.rin) {
            Emit(Param(C.rin, 1));
        } else if (C.ri) {
            MoveTo(0, Column >= 0 ? Column : 0);
            Emit(C.ri);
        } else {
            return false;
        }
        std::copy_backward(shown.begin(), shown.end() - ScreenWidth, shown.end());
        std::fill(shown.begin(), shown.begin() + ScreenWidth, Unknown);
        return true;
    }
    return false;
}

// Trailing blanks of one attribute that need drawing: erased to the end of the line,
// where the terminal erases with the current background (or the background is the
// terminal's own).
int ErasableFrom(const CellBuffer& shown, const CellBuffer& wanted, int r) {
    if (!C.el) return ScreenWidth;
    const int base = r * ScreenWidth;
    const uint16_t last = wanted[size_t(base + ScreenWidth - 1)];
    if (!Blank(last)) return ScreenWidth;
    const CellStyle s = StyleOfCell(last);
    if (s.reverse || s.underline || (s.background >= 0 && !C.bce)) return ScreenWidth;
    int from = ScreenWidth;
    while (from > 0 && Blank(wanted[size_t(base + from - 1)]) &&
           uint8_t(wanted[size_t(base + from - 1)] >> 8) == uint8_t(last >> 8))
        --from;
    int differing = 0;
    for (int c = from; c < ScreenWidth; ++c) differing += shown[size_t(base + c)] != wanted[size_t(base + c)];
    return differing >= 4 ? from : ScreenWidth;
}

void DrawRow(CellBuffer& shown, const CellBuffer& wanted, int r) {
    const int base = r * ScreenWidth;
    const int erase = ErasableFrom(shown, wanted, r);
    for (int c = 0; c < erase; ++c) {
        if (shown[size_t(base + c)] == wanted[size_t(base + c)]) continue;
        // A short gap of cells already right in the current style: write through it.
        if (Row == r && Column >= 0 && Column < c && c - Column <= 3) {
            bool through = StyleKnown;
            for (int g = Column; g < c && through; ++g)
                through = StyleOfCell(wanted[size_t(base + g)]) == Current && Cp437ToUnicode(uint8_t(wanted[size_t(base + g)])) < 0x80;
            if (through)
                for (int g = Column; g < c; ++g) Put(shown, r, g, wanted[size_t(base + g)]);
        }
        Put(shown, r, c, wanted[size_t(base + c)]);
    }
    if (erase < ScreenWidth) {
        MoveTo(r, erase);
        SetStyle(StyleOfCell(wanted[size_t(base + ScreenWidth - 1)]));
        Emit(C.el);
        std::copy(wanted.begin() + base + erase, wanted.begin() + base + ScreenWidth, shown.begin() + base + erase);
    }
}

void WriteAll() {
    size_t at = 0;
    const int fd = fileno(Out);
    while (at < Buffer.size()) {
        ssize_t n = write(fd, Buffer.data() + at, Buffer.size() - at);
        if (n > 0) {
            at += size_t(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            break;  // the terminal is gone; the key queue finds out
        }
    }
    Buffer.clear();
}

}  // namespace

bool StartDirectOutput(FILE* out, Palette palette, bool unicodeGlyphs) {
    // Without UTF-8 the glyphs need the terminal's line-drawing set, and a terminal that
    // scrolls on its last cell cannot be written there: curses knows how to do both.
    if (!unicodeGlyphs || !out) return false;
    if (tigetflag("am") > 0 && tigetflag("xenl") <= 0) return false;
    C = Caps{};
    C.cup = Cap("cup");
    C.cub1 = Cap("cub1");
    C.cuf1 = Cap("cuf1");
    C.cub = Cap("cub");
    C.cuf = Cap("cuf");
    C.hpa = Cap("hpa");
    C.cr = Cap("cr");
    C.sgr0 = Cap("sgr0");
    C.setaf = Cap("setaf");
    C.setab = Cap("setab");
    C.bold = Cap("bold");
    C.blink = Cap("blink");
    C.rev = Cap("rev");
    C.smul = Cap("smul");
    C.el = Cap("el");
    C.ind = Cap("ind");
    C.indn = Cap("indn");
    C.ri = Cap("ri");
    C.rin = Cap("rin");
    C.bce = tigetflag("bce") > 0;
    for (const char** s : {&C.cup, &C.cub1, &C.cuf1, &C.cub, &C.cuf, &C.hpa, &C.cr, &C.sgr0, &C.setaf, &C.setab,
                           &C.bold, &C.blink, &C.rev, &C.smul, &C.el, &C.ind, &C.indn, &C.ri, &C.rin})
        if (!Plain(*s)) *s = nullptr;
    if (!C.cup || !C.sgr0 || !C.cub || !C.cuf) return false;
    if (palette != Palette::Mono && (!C.setaf || !C.setab)) return false;
    // A line feed moves down only where the terminal driver does not make it CR LF.
    termios t{};
    C.newlineMoves = C.ind && std::strcmp(C.ind, "\n") != 0;
    if (C.ind && !C.newlineMoves && tcgetattr(fileno(out), &t) == 0)
        C.newlineMoves = !(t.c_oflag & OPOST) || !(t.c_oflag & ONLCR);
    Out = out;
    return true;
}

void BeginDirect() {
    // Curses leaves the attributes normal after every update; where it left the cursor
    // is its business.
    Row = Column = -1;
    Current = CellStyle{};
    StyleKnown = true;
    Buffer.clear();
}

void SendDirect(CellBuffer& shown, const CellBuffer& wanted, Palette palette, int cursorRow, int cursorColumn) {
    Colours = palette;
    Scrolled(shown, wanted);  // then only the line that came in differs
    for (int r = 0; r < ScreenHeight; ++r)
        if (!SameRows(shown, r, wanted, r, 1)) DrawRow(shown, wanted, r);
    if (cursorRow >= 0) MoveTo(cursorRow, cursorColumn);
    std::fflush(Out);  // nothing of curses' may follow ours
    WriteAll();
}

void EndDirect(int* row, int* column) {
    Emit(C.sgr0);
    WriteAll();
    Current = CellStyle{};
    *row = Row;
    *column = Column;
}

}  // namespace platform::term

namespace platform::term {

void HomeDirect(int* row, int* column) {
    MoveTo(0, 0);
    WriteAll();
    *row = Row;
    *column = Column;
}

}  // namespace platform::term
