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
volatile bool Sending = false;  // between BeginDirect and EndDirect
int Row = -1, Column = -1;      // where the terminal's cursor is; -1 when not known
// The last column of Row was just written on a terminal that then holds the cursor there
// until the next character, which goes to the start of the next row.
bool WrapPending = false;
CellStyle Current;  // the terminal's attributes; normal when curses hands over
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
    const char *cup, *cub1, *cuf1, *cub, *cuf, *hpa, *cr, *cuu1, *cud1, *cuu, *cud;
    const char *sgr0, *setaf, *setab, *bold, *blink, *rev, *smul;
    const char *el, *ind, *indn, *ri, *rin;
    bool bce = false, newlineMoves = false, wrapsLate = false;
} C;

void Emit(const std::string& s) { Buffer += s; }
void Emit(const char* s) {
    if (s) Buffer += s;
}

// Along the row from column `from` to `c`: the shortest relative move, or "" for none.
std::string Across(int from, int c) {
    const int d = c - from;
    std::string best;
    auto consider = [&best](std::string s) {
        if (!s.empty() && (best.empty() || s.size() < best.size())) best = std::move(s);
    };
    if (d > 0) {
        consider(d == 1 && C.cuf1 ? std::string(C.cuf1) : Param(C.cuf, d));
    } else if (d < 0) {
        if (C.cub1 && -d <= 4) {
            std::string back;
            for (int i = 0; i < -d; ++i) back += C.cub1;
            consider(back);
        }
        consider(Param(C.cub, -d));
    }
    if (C.hpa) consider(Param(C.hpa, c));
    if (C.cr && c == 0) consider(C.cr);
    return best;
}

// The shortest way from where the cursor is to (r, c): absolute, or up or down and
// then along the row.
void MoveTo(int r, int c) {
    if (WrapPending) {
        WrapPending = false;
        Column = -1;  // terminals differ on where it stands: move absolutely
    }
    if (r == Row && c == Column) return;
    std::string best = Param(C.cup, r, c);
    if (Row >= 0 && Column >= 0) {
        std::string rel;
        const int d = r - Row;
        if (d > 0) rel = d == 1 && C.cud1 ? std::string(C.cud1) : Param(C.cud, d);
        if (d < 0) rel = d == -1 && C.cuu1 ? std::string(C.cuu1) : Param(C.cuu, -d);
        if (d == 0 || !rel.empty()) {
            if (c != Column) rel += Across(Column, c);
            if (!rel.empty() && rel.size() < best.size()) best = rel;
        }
    }
    Emit(best);
    Row = r;
    Column = c;
}

void SetStyle(const CellStyle& s) {
    if (StyleKnown && s == Current) return;
    const bool off = !StyleKnown || (Current.bold && !s.bold) || (Current.blink && !s.blink) ||
                     (Current.reverse && !s.reverse) || (Current.underline && !s.underline) ||
                     (Current.foreground >= 0 && s.foreground < 0) ||
                     (Current.background >= 0 && s.background < 0);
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

Palette Colours = Palette::Mono;

CellStyle StyleOfCell(uint16_t cell) { return TerminalStyleOf(uint8_t(cell >> 8), Colours); }

// A cell nobody can match: what the terminal shows there is not known.
constexpr uint16_t Unknown = 0xFFFF;

inline bool Blank(uint16_t cell) {
    return (uint8_t(cell) == ' ' || uint8_t(cell) == 0) && cell != Unknown;
}

// A blank shows only its background (and, on a monochrome screen, reverse and
// underline): drawn in the attributes in force with just that changed.
CellStyle DrawnStyle(uint16_t cell) {
    const CellStyle s = StyleOfCell(cell);
    if (!Blank(cell) || !StyleKnown || Colours == Palette::Mono || Current.reverse ||
        Current.underline)
        return s;
    CellStyle b = Current;
    b.background = s.background;
    return b;
}

// What a blank shows, from its attribute as StyleOf draws it: the background in colour;
// reverse and underline on a monochrome screen.
inline int BlankLook(uint16_t cell) {
    const uint8_t a = uint8_t(cell >> 8);
    if (Colours != Palette::Mono) return (a >> 4) & 7;
    return ((a & 0x70) == 0x70 ? 1 : 0) | ((a & 0x77) == 0x01 ? 2 : 0);
}

// The terminal shows `wanted` where it shows `shown`. Called for every cell of a
// changed line, so the common answers come first.
inline bool Looks(uint16_t shown, uint16_t wanted) {
    if (shown == wanted) return true;
    const uint8_t a = uint8_t(shown), b = uint8_t(wanted);
    if ((a != ' ' && a != 0) || (b != ' ' && b != 0) || shown == Unknown) return false;
    return BlankLook(shown) == BlankLook(wanted);
}

void Put(CellBuffer& shown, int r, int c, uint16_t cell) {
    if (WrapPending && r == Row + 1 && c == 0) {
        // The character itself goes there.
        WrapPending = false;
        Row = r;
        Column = 0;
    } else {
        MoveTo(r, c);
    }
    const CellStyle s = DrawnStyle(cell);
    SetStyle(s);
    AppendUtf8(Buffer, s.invisible ? U' ' : Cp437ToUnicode(uint8_t(cell)));
    shown[size_t(r * ScreenWidth + c)] = cell;
    // After the last column terminals differ on where the cursor stands, except that
    // one which wraps late puts the next character at the start of the next row.
    if (c == ScreenWidth - 1) {
        WrapPending = C.wrapsLate && r < ScreenHeight - 1;
        if (!WrapPending) Row = -1;
        Column = -1;
    } else {
        Column = c + 1;
    }
}

bool SameRows(const CellBuffer& shown, int from, const CellBuffer& wanted, int to, int count) {
    return std::equal(shown.begin() + from * ScreenWidth,
                      shown.begin() + (from + count) * ScreenWidth,
                      wanted.begin() + to * ScreenWidth, Looks);
}

// The blank a scroll brings in: the current background where the terminal erases with
// it, else not known.
uint16_t ScrolledInBlank() {
    if (!C.bce || !StyleKnown || Current.reverse || Current.underline) return Unknown;
    for (int bg = 0; bg < 8; ++bg) {
        const uint16_t cell = uint16_t((bg << 4 | 7) << 8 | ' ');
        if (StyleOfCell(cell).background == Current.background) return cell;
    }
    return Unknown;
}

// The whole screen moved up (1) or down (-1) by a line, or not (0).
int Shift(const CellBuffer& shown, const CellBuffer& wanted) {
    const int last = ScreenHeight - 1;
    if (SameRows(shown, 1, wanted, 0, last)) return 1;
    if (SameRows(shown, 0, wanted, 1, last)) return -1;
    return 0;
}

// Scrolls the terminal by a line, if it can, with the line that comes in left to draw.
bool ScrollBy(CellBuffer& shown, int by) {
    const int last = ScreenHeight - 1;
    if (by > 0) {
        if (C.ind && C.newlineMoves && Row == last && !WrapPending) {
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
        std::fill(shown.end() - ScreenWidth, shown.end(), ScrolledInBlank());
        return true;
    }
    if (C.ri && Row == 0 && !WrapPending) {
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
    std::fill(shown.begin(), shown.begin() + ScreenWidth, ScrolledInBlank());
    return true;
}

// Trailing blanks that look alike and need drawing: erased to the end of the line,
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
    while (from > 0 && Looks(last, wanted[size_t(base + from - 1)])) --from;
    int differing = 0;
    for (int c = from; c < ScreenWidth; ++c)
        differing += !Looks(shown[size_t(base + c)], wanted[size_t(base + c)]);
    return differing >= 4 ? from : ScreenWidth;
}

void DrawRow(CellBuffer& shown, const CellBuffer& wanted, int r) {
    const int base = r * ScreenWidth;
    const int erase = ErasableFrom(shown, wanted, r);
    for (int c = 0; c < erase; ++c) {
        if (Looks(shown[size_t(base + c)], wanted[size_t(base + c)])) {
            shown[size_t(base + c)] = wanted[size_t(base + c)];
            continue;
        }
        // A short gap of cells already right in the current style: write through it.
        if (Row == r && Column >= 0 && Column < c && c - Column <= 3) {
            bool through = StyleKnown;
            for (int g = Column; g < c && through; ++g)
                through = DrawnStyle(wanted[size_t(base + g)]) == Current &&
                          Cp437ToUnicode(uint8_t(wanted[size_t(base + g)])) < 0x80;
            if (through)
                for (int g = Column; g < c; ++g) Put(shown, r, g, wanted[size_t(base + g)]);
        }
        Put(shown, r, c, wanted[size_t(base + c)]);
    }
    if (erase < ScreenWidth) {
        MoveTo(r, erase);
        SetStyle(DrawnStyle(wanted[size_t(base + ScreenWidth - 1)]));
        Emit(C.el);
        std::copy(wanted.begin() + base + erase, wanted.begin() + base + ScreenWidth,
                  shown.begin() + base + erase);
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
    C.cuu1 = Cap("cuu1");
    C.cuu = Cap("cuu");
    C.cud = Cap("cud");
    // A line feed moves down only where the terminal driver does not make it CR LF.
    C.cud1 = Cap("cud1");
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
    C.wrapsLate = tigetflag("am") > 0 && tigetflag("xenl") > 0;
    for (const char** s :
         {&C.cup,  &C.cub1, &C.cuf1, &C.cub,  &C.cuf,   &C.hpa,   &C.cr,   &C.cuu1,
          &C.cud1, &C.cuu,  &C.cud,  &C.sgr0, &C.setaf, &C.setab, &C.bold, &C.blink,
          &C.rev,  &C.smul, &C.el,   &C.ind,  &C.indn,  &C.ri,    &C.rin})
        if (!Plain(*s)) *s = nullptr;
    if (!C.cup || !C.sgr0 || !C.cub || !C.cuf) return false;
    if (palette != Palette::Mono && (!C.setaf || !C.setab)) return false;
    termios t{};
    const bool crlf =
        tcgetattr(fileno(out), &t) != 0 || ((t.c_oflag & OPOST) && (t.c_oflag & ONLCR));
    C.newlineMoves = C.ind && (std::strcmp(C.ind, "\n") != 0 || !crlf);
    if (C.cud1 && std::strcmp(C.cud1, "\n") == 0 && crlf) C.cud1 = nullptr;
    Out = out;
    return true;
}

void BeginDirect() {
    // Curses leaves the attributes normal after every update; where it left the cursor
    // is its business.
    Row = Column = -1;
    WrapPending = false;
    Current = CellStyle{};
    StyleKnown = true;
    Buffer.clear();
    Sending = true;
}

namespace {

bool RowEqual(const CellBuffer& shown, const CellBuffer& wanted, int r) {
    return std::equal(shown.begin() + r * ScreenWidth, shown.begin() + (r + 1) * ScreenWidth,
                      wanted.begin() + r * ScreenWidth);
}

void DrawAll(CellBuffer& shown, const CellBuffer& wanted) {
    for (int r = 0; r < ScreenHeight; ++r)
        if (!RowEqual(shown, wanted, r)) DrawRow(shown, wanted, r);
}

// Lines the terminal shows otherwise than `wanted`.
int LinesToDraw(const CellBuffer& shown, const CellBuffer& wanted) {
    int n = 0;
    for (int r = 0; r < ScreenHeight; ++r) n += !SameRows(shown, r, wanted, r, 1);
    return n;
}

}  // namespace

void SendDirect(CellBuffer& shown, const CellBuffer& wanted, Palette palette, int cursorRow,
                int cursorColumn) {
    Colours = palette;
    // Most calls change one line; only a change of several can be a scroll. Where the
    // whole screen moved by a line, a scroll leaves at most the line it brings in to
    // draw: worth it where more lines than that look different.
    int changed = 0;
    for (int r = 0; r < ScreenHeight && changed < 2; ++r) changed += !RowEqual(shown, wanted, r);
    if (const int by = changed < 2 ? 0 : Shift(shown, wanted)) {
        const int incoming = by > 0 ? ScreenHeight - 1 : 0;
        const uint16_t blank = ScrolledInBlank();
        bool comesInRight = true;
        for (int c = 0; c < ScreenWidth && comesInRight; ++c)
            comesInRight = Looks(blank, wanted[size_t(incoming * ScreenWidth + c)]);
        if (LinesToDraw(shown, wanted) > (comesInRight ? 0 : 1)) ScrollBy(shown, by);
    }
    DrawAll(shown, wanted);
    if (cursorRow >= 0) MoveTo(cursorRow, cursorColumn);
    std::fflush(Out);  // nothing of curses' may follow ours
    WriteAll();
}

void EndDirect(int* row, int* column) {
    Emit(C.sgr0);
    WriteAll();
    Sending = false;
    Current = CellStyle{};
    *row = Row;
    *column = Column;
}

}  // namespace platform::term

namespace platform::term {

void AbandonDirect() {
    // Only a write: this runs on the way out, from a signal handler too.
    if (!Sending || !Out || !C.sgr0) return;
    Sending = false;
    const ssize_t ignored = write(fileno(Out), C.sgr0, std::strlen(C.sgr0));
    (void)ignored;
}

void HomeDirect(int* row, int* column) {
    MoveTo(0, 0);
    WriteAll();
    *row = Row;
    *column = Column;
}

}  // namespace platform::term
