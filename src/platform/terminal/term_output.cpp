// Direct output: each update of a screen the terminal shows goes to it in one write,
// with the terminal's own sequences (terminfo) and not through a curses refresh, which
// sends the background again with every change of the foreground and ends every update
// by putting the colours back to normal (for the screen-output tests, several times the
// bytes of one changed cell). Whole-screen scrolls go out as terminal scrolls. Curses
// takes over with what the terminal shows where it draws a screen anew or switches the
// cursor.

// Before term.h, whose macros take plain words (buttons, lines) that the board's own
// headers use.
#include "platform/board/machine.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/board/cp437.h"
#include "platform/terminal/term_parts.h"

namespace platform::term {
namespace {

FILE* Out = nullptr;
int OutFd = -1;  // Out's
// The bytes of one update, built in place, so that an update allocates nothing. A
// whole screen drawn cell by cell in changing colours takes well under half of it.
char Bytes[1 << 18];
size_t Length = 0;
void WriteAll();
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

// A terminal sequence, worked out once when direct output starts; empty where the
// terminal has none.
// Small, so that the tables stay near the processor: a longer one counts as missing.
struct Seq {
    char bytes[15] = {};
    uint8_t length = 0;
    explicit operator bool() const { return length > 0; }
};

Seq SeqOf(const char* s) {
    Seq q;
    if (!Plain(s)) return q;
    const size_t n = std::strlen(s);
    if (n < sizeof q.bytes) {
        std::memcpy(q.bytes, s, n);
        q.length = uint8_t(n);
    }
    return q;
}
Seq SeqOf(const char* cap, int a) { return cap ? SeqOf(tiparm(cap, a)) : Seq(); }
Seq SeqOf(const char* cap, int a, int b) { return cap ? SeqOf(tiparm(cap, a, b)) : Seq(); }

struct Caps {
    Seq cub1, cuf1, cr, cuu1, cud1, sgr0, bold, blink, rev, smul, el, ind, indn1, ri, rin1;
    Seq cup[ScreenHeight][ScreenWidth];
    Seq cub[ScreenWidth + 1], cuf[ScreenWidth + 1], hpa[ScreenWidth], ech[ScreenWidth + 1];
    Seq cuu[ScreenHeight + 1], cud[ScreenHeight + 1];
    Seq setaf[16], setab[16];
    bool bce = false, newlineMoves = false, wrapsLate = false;
} C;

// Each code page 437 glyph as UTF-8.
Seq Glyphs[256];

void Emit(const Seq& s) {
    if (Length + sizeof s.bytes > sizeof Bytes) WriteAll();  // never, on 80 x 25
    std::memcpy(Bytes + Length, s.bytes, sizeof s.bytes);
    Length += s.length;
}

// A cursor motion: a sequence, written `times` times.
struct Motion {
    const Seq* seq = nullptr;
    int times = 0;
    size_t Length() const { return seq ? size_t(seq->length) * size_t(times) : 0; }
    explicit operator bool() const { return seq && *seq && times > 0; }
};

void Emit(const Motion& m) {
    for (int i = 0; i < m.times; ++i) Emit(*m.seq);
}

// Along the row from column `from` to `c`: the shortest relative move, or none.
Motion Across(int from, int c) {
    const int d = c - from;
    Motion best;
    auto consider = [&best](Motion m) {
        if (m && (!best || m.Length() < best.Length())) best = m;
    };
    if (d > 0) {
        consider(d == 1 && C.cuf1 ? Motion{&C.cuf1, 1} : Motion{&C.cuf[d], 1});
    } else if (d < 0) {
        if (C.cub1 && -d <= 4) consider(Motion{&C.cub1, -d});
        consider(Motion{&C.cub[-d], 1});
    }
    consider(Motion{&C.hpa[c], 1});
    if (c == 0) consider(Motion{&C.cr, 1});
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
    const Seq& absolute = C.cup[r][c];
    if (Row >= 0 && Column >= 0) {
        Motion vertical;
        const int d = r - Row;
        if (d > 0) vertical = d == 1 && C.cud1 ? Motion{&C.cud1, 1} : Motion{&C.cud[d], 1};
        if (d < 0) vertical = d == -1 && C.cuu1 ? Motion{&C.cuu1, 1} : Motion{&C.cuu[-d], 1};
        if (d == 0 || vertical) {
            const Motion along = c != Column ? Across(Column, c) : Motion();
            const size_t length = vertical.Length() + along.Length();
            if (length > 0 && length < absolute.length) {
                Emit(vertical);
                Emit(along);
                Row = r;
                Column = c;
                return;
            }
        }
    }
    Emit(absolute);
    Row = r;
    Column = c;
}

// The attribute (and blankness) of the cell drawn last, whose style is Current; -1
// when Current was set otherwise.
int DrawnKey = -1;

void SetStyle(const CellStyle& s) {
    if (StyleKnown && s == Current) return;
    DrawnKey = -1;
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
    if (s.foreground >= 0 && s.foreground != from.foreground) Emit(C.setaf[s.foreground & 15]);
    if (s.background >= 0 && s.background != from.background) Emit(C.setab[s.background & 15]);
    Current = s;
    StyleKnown = true;
}

Palette Colours = Palette::Mono;
// How each attribute is drawn in the palette in use, worked out once per palette.
CellStyle Styles[256];
bool StylesFor[3] = {};  // Styles holds the palette's styles

void UsePalette(Palette palette) {
    if (Colours == palette && StylesFor[int(palette)]) return;
    Colours = palette;
    for (int a = 0; a < 256; ++a) Styles[a] = TerminalStyleOf(uint8_t(a), palette);
    StylesFor[0] = StylesFor[1] = StylesFor[2] = false;
    StylesFor[int(palette)] = true;
}

inline const CellStyle& StyleOfCell(uint16_t cell) { return Styles[cell >> 8]; }

// A cell nobody can match: what the terminal shows there is not known.
constexpr uint16_t Unknown = 0xFFFF;

inline bool Blank(uint16_t cell) {
    return (uint8_t(cell) == ' ' || uint8_t(cell) == 0) && cell != Unknown;
}

// A blank's blinking is shown as the screen holds it: a blank left blinking where the
// screen's is still is not what the screen holds (and shows where a terminal draws
// blinking as a bright background). Only while the screen-output tests run, where every
// byte is part of what they time, may a blank the screen has blinking stand as a still
// one: it shows nothing more on the terminals this is for, and their erase and scroll
// give still ones (the BIOS scroll tests bring in a blinking line with every other call).
// Never the other way round.
bool StillBlanks = false;
inline uint16_t BlinkDiffers(uint16_t shown, uint16_t wanted) {
    return uint16_t((StillBlanks ? shown & ~wanted : shown ^ wanted) & 0x8000);
}

// A blank shows only its background (and, on a monochrome screen, reverse and
// underline) and its blinking: drawn in the attributes in force with just those changed.
CellStyle DrawnStyle(uint16_t cell) {
    const CellStyle& s = StyleOfCell(cell);
    if (!Blank(cell) || !StyleKnown || Colours == Palette::Mono || Current.reverse ||
        Current.underline)
        return s;
    CellStyle b = Current;
    b.background = s.background;
    b.blink = StillBlanks ? Current.blink && s.blink : s.blink;
    return b;
}

// What a cell shows, as one number: the cell itself, or for a blank what a blank shows
// of its attribute as StyleOf draws it (the background in colour; reverse and underline
// on a monochrome screen).
inline uint16_t ColourLook(uint16_t cell) {
    const uint8_t ch = uint8_t(cell);
    return ch == ' ' || ch == 0 ? uint16_t(0x0020 | (cell & 0x7000)) : cell;
}
inline uint16_t MonoLook(uint16_t cell) {
    const uint8_t ch = uint8_t(cell), a = uint8_t(cell >> 8);
    const uint16_t look =
        uint16_t(((a & 0x70) == 0x70 ? 0x100 : 0) | ((a & 0x77) == 0x01 ? 0x200 : 0));
    return ch == ' ' || ch == 0 ? uint16_t(0x0020 | look) : cell;
}

// The terminal shows `wanted` where it shows `shown`.
inline bool Looks(uint16_t shown, uint16_t wanted) {
    if (shown == wanted) return true;
    if (BlinkDiffers(shown, wanted)) return false;
    return Colours == Palette::Mono ? MonoLook(shown) == MonoLook(wanted)
                                    : ColourLook(shown) == ColourLook(wanted);
}

// The same without a branch, for passes over many cells (Look: the palette's
// ColourLook or MonoLook): 0 where it looks so.
template <uint16_t (*Look)(uint16_t)>
inline uint16_t LookDifference(uint16_t shown, uint16_t wanted) {
    return uint16_t((Look(shown) ^ Look(wanted)) | BlinkDiffers(shown, wanted));
}

// One cell all along the row (a blank line, say): a quick test, in one pass the
// compiler can do many cells at a time.
inline bool Uniform(const uint16_t* row) {
    uint16_t differ = 0;
    for (int c = 0; c < ScreenWidth; ++c) differ |= row[c] ^ row[0];
    return differ == 0;
}

// The same for a whole row, in one pass the compiler can do many cells at a time; blank
// lines, which scrolls bring in, at a glance.
bool RowLooks(const uint16_t* shown, const uint16_t* wanted) {
    if (Uniform(shown) && Uniform(wanted)) return Looks(shown[0], wanted[0]);
    uint16_t differ = 0;
    if (Colours == Palette::Mono) {
        for (int c = 0; c < ScreenWidth; ++c)
            differ |= LookDifference<MonoLook>(shown[c], wanted[c]);
    } else {
        for (int c = 0; c < ScreenWidth; ++c)
            differ |= LookDifference<ColourLook>(shown[c], wanted[c]);
    }
    return differ == 0;
}

// What the drawn style of a cell depends on besides the style in force.
inline int KeyOf(uint16_t cell) { return cell >> 8 | (Blank(cell) ? 0x100 : 0); }

void Put(CellBuffer& shown, int r, int c, uint16_t cell) {
    if (WrapPending && r == Row + 1 && c == 0) {
        // The character itself goes there.
        WrapPending = false;
        Row = r;
        Column = 0;
    } else {
        MoveTo(r, c);
    }
    // Cells in a row in one attribute are drawn in one style: worked out for the first.
    const int key = KeyOf(cell);
    if (key != DrawnKey) {
        SetStyle(DrawnStyle(cell));
        DrawnKey = key;
    }
    Emit(Glyphs[Current.invisible ? ' ' : uint8_t(cell)]);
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

bool RowEqual(const CellBuffer& shown, int from, const CellBuffer& wanted, int to) {
    return std::memcmp(shown.data() + from * ScreenWidth, wanted.data() + to * ScreenWidth,
                       ScreenWidth * sizeof(uint16_t)) == 0;
}

bool SameRows(const CellBuffer& shown, int from, const CellBuffer& wanted, int to, int count) {
    for (int i = 0; i < count; ++i)
        if (!RowEqual(shown, from + i, wanted, to + i) &&
            !RowLooks(shown.data() + (from + i) * ScreenWidth,
                      wanted.data() + (to + i) * ScreenWidth))
            return false;
    return true;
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

// The lines a scroll keeps.
constexpr size_t KeptBytes = (ScreenHeight - 1) * ScreenWidth * sizeof(uint16_t);

// Scrolls the terminal by a line, if it can, with the line that comes in left to draw
// (taken to show `blank`, what ScrolledInBlank gives).
bool ScrollBy(CellBuffer& shown, int by, uint16_t blank) {
    const int last = ScreenHeight - 1;
    if (by > 0) {
        if (C.ind && C.newlineMoves && Row == last && !WrapPending) {
            Emit(C.ind);
        } else if (C.indn1) {
            Emit(C.indn1);
        } else if (C.ind && C.newlineMoves) {
            MoveTo(last, Column >= 0 ? Column : 0);
            Emit(C.ind);
        } else {
            return false;
        }
        mem::MoveBlock(shown.data(), shown.data() + ScreenWidth, KeptBytes);
        std::fill(shown.end() - ScreenWidth, shown.end(), blank);
        return true;
    }
    if (C.ri && Row == 0 && !WrapPending) {
        Emit(C.ri);
    } else if (C.rin1) {
        Emit(C.rin1);
    } else if (C.ri) {
        MoveTo(0, Column >= 0 ? Column : 0);
        Emit(C.ri);
    } else {
        return false;
    }
    mem::MoveBlock(shown.data() + ScreenWidth, shown.data(), KeptBytes);
    std::fill(shown.begin(), shown.begin() + ScreenWidth, blank);
    return true;
}

// A blank the terminal's erase gives: the current background where it erases with it
// (or the background is the terminal's own), still.
bool Erasable(uint16_t blank) {
    const CellStyle& s = StyleOfCell(blank);
    return !s.reverse && !s.underline && (!s.blink || StillBlanks) && (s.background < 0 || C.bce);
}
inline uint16_t Erased(uint16_t blank) { return uint16_t(blank & 0x7FFF); }

// Trailing blanks that look alike and need drawing: erased to the end of the line,
// where the terminal erases with the current background (or the background is the
// terminal's own).
int ErasableFrom(const CellBuffer& shown, const CellBuffer& wanted, int r) {
    if (!C.el) return ScreenWidth;
    const int base = r * ScreenWidth;
    const uint16_t last = wanted[size_t(base + ScreenWidth - 1)];
    if (!Blank(last)) return ScreenWidth;
    if (!Erasable(last)) return ScreenWidth;
    int from = ScreenWidth;
    while (from > 0 && Looks(Erased(last), wanted[size_t(base + from - 1)])) --from;
    int differing = 0;
    for (int c = from; c < ScreenWidth; ++c)
        differing += !Looks(shown[size_t(base + c)], wanted[size_t(base + c)]);
    return differing >= 4 ? from : ScreenWidth;
}

// The first cell from `c` on, before `end`, that is not the same in both rows.
inline int NextDiffering(const uint16_t* shown, const uint16_t* wanted, int c, int end) {
    for (; c + 8 <= end; c += 8) {
        uint64_t a[2], b[2];
        std::memcpy(a, shown + c, sizeof a);
        std::memcpy(b, wanted + c, sizeof b);
        if ((a[0] ^ b[0]) | (a[1] ^ b[1])) break;
    }
    for (; c + 4 <= end; c += 4) {
        uint64_t a, b;
        std::memcpy(&a, shown + c, sizeof a);
        std::memcpy(&b, wanted + c, sizeof b);
        if (a != b) break;
    }
    while (c < end && shown[c] == wanted[c]) ++c;
    return c;
}

// The last cell, from `first` on and before `end`, that is not the same in both rows.
inline int LastDiffering(const uint16_t* shown, const uint16_t* wanted, int first, int end) {
    int c = end;
    for (; c - 4 >= first; c -= 4) {
        uint64_t a, b;
        std::memcpy(&a, shown + c - 4, sizeof a);
        std::memcpy(&b, wanted + c - 4, sizeof b);
        if (a != b) break;
    }
    while (c > first && shown[c - 1] == wanted[c - 1]) --c;
    return c - 1;
}

// Draws cell c of row r (`want` is the row as it should be).
void DrawCell(CellBuffer& shown, const uint16_t* want, int r, int c) {
    // A short gap of cells already right in the current style: write through it.
    if (Row == r && Column >= 0 && Column < c && c - Column <= 3) {
        bool through = StyleKnown;
        for (int g = Column; g < c && through; ++g)
            through = DrawnStyle(want[g]) == Current && Glyphs[uint8_t(want[g])].length == 1;
        if (through)
            for (int g = Column; g < c; ++g) Put(shown, r, g, want[g]);
    }
    Put(shown, r, c, want[c]);
}

// Draws row r, whose cells that are not the same lie from `first` to `last`.
void DrawRow(CellBuffer& shown, const CellBuffer& wanted, int r, int first, int last) {
    const int base = r * ScreenWidth;
    const uint16_t* was = shown.data() + base;
    const uint16_t* want = wanted.data() + base;
    // Outside first to last the row is the same already: with fewer than four cells that
    // differ there, erasing is never worth it.
    const int erase = last - first < 3 ? ScreenWidth : ErasableFrom(shown, wanted, r);
    const int end = std::min(erase, last + 1);
    for (int c = NextDiffering(was, want, first, end); c < end;
         c = NextDiffering(was, want, c + 1, end)) {
        if (Looks(was[c], want[c])) continue;
        if (Blank(want[c]) && C.ech[1] && Erasable(want[c])) {
            // A long run of blanks in the middle of the row: erased in place, the cursor
            // staying, where that and the move past it take fewer bytes than the blanks.
            int n = 1;
            while (c + n < end && Looks(Erased(want[c]), want[c + n])) ++n;
            if (n > C.ech[n].length + C.cuf[n].length) {
                MoveTo(r, c);
                SetStyle(DrawnStyle(want[c]));
                Emit(C.ech[n]);
                std::copy(want + c, want + c + n, shown.begin() + base + c);
                c += n - 1;
                continue;
            }
        }
        DrawCell(shown, want, r, c);
        // The cells right after it that differ as well, in the same attribute: their
        // glyphs only (the last column is Put's, for the wrap). The same cell again and
        // again (a line of blanks) goes byte by byte.
        const int stop = std::min(end, ScreenWidth - 1);
        if (Column != c + 1) continue;
        const Seq& glyph = Glyphs[Current.invisible ? ' ' : uint8_t(want[c])];
        if (glyph.length == 1) {
            int k = c + 1;
            while (k < stop && want[k] == want[c] &&
                   (was[k] == Unknown || (was[k] != want[k] && !Looks(was[k], want[k]))))
                ++k;
            if (k > c + 1 && Length + size_t(k - c) + sizeof glyph.bytes <= sizeof Bytes) {
                std::memset(Bytes + Length, glyph.bytes[0], size_t(k - c - 1));
                Length += size_t(k - c - 1);
                c = k - 1;
                Column = k;
            }
        }
        while (c + 1 < stop && Column == c + 1 && KeyOf(want[c + 1]) == DrawnKey &&
               !Looks(was[c + 1], want[c + 1])) {
            ++c;
            Emit(Glyphs[Current.invisible ? ' ' : uint8_t(want[c])]);
            Column = c + 1;
        }
    }
    if (erase < ScreenWidth) {
        MoveTo(r, erase);
        SetStyle(DrawnStyle(want[ScreenWidth - 1]));
        Emit(C.el);
    }
    // Everything else in the row looks as it should already.
    std::copy(want, want + ScreenWidth, shown.begin() + base);
}

void WriteAll() {
    size_t at = 0;
    const int fd = OutFd;
    while (at < Length) {
        ssize_t n = write(fd, Bytes + at, Length - at);
        if (n > 0) {
            at += size_t(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            break;  // the terminal is gone; the key queue finds out
        }
    }
    Length = 0;
}

}  // namespace

bool StartDirectOutput(FILE* out, Palette palette, bool unicodeGlyphs) {
    // Without UTF-8 the glyphs need the terminal's line-drawing set, and a terminal that
    // scrolls on its last cell cannot be written there: curses knows how to do both.
    if (!unicodeGlyphs || !out) return false;
    if (tigetflag("am") > 0 && tigetflag("xenl") <= 0) return false;
    const char* cup = Cap("cup");
    const char* cub = Cap("cub");
    const char* cuf = Cap("cuf");
    const char* setaf = Cap("setaf");
    const char* setab = Cap("setab");
    if (!Plain(cup) || !Plain(Cap("sgr0")) || !Plain(cub) || !Plain(cuf)) return false;
    if (palette != Palette::Mono && (!Plain(setaf) || !Plain(setab))) return false;
    C = Caps{};
    for (int r = 0; r < ScreenHeight; ++r)
        for (int c = 0; c < ScreenWidth; ++c) C.cup[r][c] = SeqOf(cup, r, c);
    for (int n = 1; n <= ScreenWidth; ++n) {
        C.cub[n] = SeqOf(cub, n);
        C.cuf[n] = SeqOf(cuf, n);
    }
    const char* hpa = Cap("hpa");
    for (int c = 0; c < ScreenWidth; ++c) C.hpa[c] = SeqOf(hpa, c);
    const char* ech = Cap("ech");
    for (int n = 1; n <= ScreenWidth; ++n) C.ech[n] = SeqOf(ech, n);
    const char* cuu = Cap("cuu");
    const char* cud = Cap("cud");
    for (int n = 1; n <= ScreenHeight; ++n) {
        C.cuu[n] = SeqOf(cuu, n);
        C.cud[n] = SeqOf(cud, n);
    }
    if (palette != Palette::Mono)
        for (int colour = 0; colour < 16; ++colour) {
            C.setaf[colour] = SeqOf(setaf, colour);
            C.setab[colour] = SeqOf(setab, colour);
        }
    C.cub1 = SeqOf(Cap("cub1"));
    C.cuf1 = SeqOf(Cap("cuf1"));
    C.cr = SeqOf(Cap("cr"));
    C.cuu1 = SeqOf(Cap("cuu1"));
    C.sgr0 = SeqOf(Cap("sgr0"));
    C.bold = SeqOf(Cap("bold"));
    C.blink = SeqOf(Cap("blink"));
    C.rev = SeqOf(Cap("rev"));
    C.smul = SeqOf(Cap("smul"));
    C.el = SeqOf(Cap("el"));
    C.ri = SeqOf(Cap("ri"));
    C.indn1 = SeqOf(Cap("indn"), 1);
    C.rin1 = SeqOf(Cap("rin"), 1);
    C.bce = tigetflag("bce") > 0;
    C.wrapsLate = tigetflag("am") > 0 && tigetflag("xenl") > 0;
    // A line feed moves down (and scrolls) only where the terminal driver does not make
    // it CR LF.
    termios t{};
    const bool crlf =
        tcgetattr(fileno(out), &t) != 0 || ((t.c_oflag & OPOST) && (t.c_oflag & ONLCR));
    const char* ind = Cap("ind");
    const char* cud1 = Cap("cud1");
    C.ind = SeqOf(ind);
    C.newlineMoves = C.ind && (std::strcmp(ind, "\n") != 0 || !crlf);
    if (!(cud1 && std::strcmp(cud1, "\n") == 0 && crlf)) C.cud1 = SeqOf(cud1);
    std::string utf8;
    for (int code = 0; code < 256; ++code) {
        utf8.clear();
        AppendUtf8(utf8, Cp437ToUnicode(uint8_t(code)));
        Glyphs[code] = SeqOf(utf8.c_str());
    }
    StylesFor[0] = StylesFor[1] = StylesFor[2] = false;  // the colour pairs may differ
    Out = out;
    OutFd = fileno(out);
    return true;
}

void BeginDirect() {
    // Curses leaves the attributes normal after every update; where it left the cursor
    // is its business. Nothing of its may follow ours.
    std::fflush(Out);
    Row = Column = -1;
    WrapPending = false;
    Current = CellStyle{};
    StyleKnown = true;
    DrawnKey = -1;
    Length = 0;
    Sending = true;
}

namespace {

// Lines among `*rows` whose first cell the terminal shows otherwise than `wanted`,
// counted up to `limit`: taken out of `*rows` and set in `differ`.
template <uint16_t (*Look)(uint16_t)>
int DifferAtAGlance(const CellBuffer& shown, const CellBuffer& wanted, uint32_t* rows, int limit,
                    uint32_t* differ) {
    int n = 0;
    for (uint32_t left = *rows; left && n < limit; left &= left - 1) {
        const int r = std::countr_zero(left);
        const size_t first = size_t(r * ScreenWidth);
        if (LookDifference<Look>(shown[first], wanted[first])) {
            *differ |= 1u << r;
            *rows &= ~(1u << r);
            ++n;
        }
    }
    return n;
}

// Lines among `rows` the terminal shows otherwise than `wanted`, counted up to `limit`.
// Also sets `alike` to the rows found to look alike on the way, `differ` to those that
// are not the same.
int LinesToDraw(const CellBuffer& shown, const CellBuffer& wanted, uint32_t rows, int limit,
                uint32_t* alike, uint32_t* differ) {
    // A line whose first cell looks otherwise is told at a glance (after a scroll, most
    // often the lines that differ); the others are compared cell by cell.
    int n = Colours == Palette::Mono
                ? DifferAtAGlance<MonoLook>(shown, wanted, &rows, limit, differ)
                : DifferAtAGlance<ColourLook>(shown, wanted, &rows, limit, differ);
    for (int r = 0; r < ScreenHeight && n < limit; ++r) {
        if (!(rows >> r & 1)) continue;
        if (RowEqual(shown, r, wanted, r)) {
            *alike |= 1u << r;
            continue;
        }
        *differ |= 1u << r;
        if (RowLooks(shown.data() + r * ScreenWidth, wanted.data() + r * ScreenWidth))
            *alike |= 1u << r;
        else
            ++n;
    }
    return n;
}

}  // namespace

void SendDirect(CellBuffer& shown, const CellBuffer& wanted, Palette palette, int cursorRow,
                int cursorColumn, uint32_t rows, const mem::TextSpan* spans, int moved) {
    UsePalette(palette);
    StillBlanks = UnpacedOutput();
    if (moved == FindMove) {
        // Most calls change one line; only a change of several can be a scroll.
        int changed = 0;
        for (int r = 0; r < ScreenHeight && changed < 2; ++r)
            changed += (rows >> r & 1) && !RowEqual(shown, r, wanted, r);
        moved = changed < 2 ? 0 : Shift(shown, wanted);
    }
    uint32_t alike = 0;   // rows known to look as they should
    uint32_t differ = 0;  // rows known not to be the same
    if (moved == 1 || moved == -1) {
        // A scroll leaves at most the line it brings in to draw: worth it where more
        // lines than that look different.
        const int incoming = moved > 0 ? ScreenHeight - 1 : 0;
        const uint16_t blank = ScrolledInBlank();
        const uint16_t* in = wanted.data() + incoming * ScreenWidth;
        bool comesInRight = true;
        if (Uniform(in)) {
            comesInRight = Looks(blank, in[0]);  // a blank line, as scrolls bring in
        } else {
            for (int c = 0; c < ScreenWidth && comesInRight; ++c)
                comesInRight = Looks(blank, in[c]);
        }
        const int worth = comesInRight ? 1 : 2;
        if (LinesToDraw(shown, wanted, AllRows, worth, &alike, &differ) >= worth &&
            ScrollBy(shown, moved, blank)) {
            rows = AllRows;
            spans = nullptr;
            differ = 0;
            // The line it brought in shows the blank: right where that looks as wanted.
            alike = comesInRight ? 1u << incoming : 0;
            // The lines the scroll kept are most often right already: compared at once.
            const int kept = moved > 0 ? 0 : 1;
            if (std::memcmp(shown.data() + kept * ScreenWidth, wanted.data() + kept * ScreenWidth,
                            KeptBytes) == 0)
                rows = 1u << incoming;
        }
    }
    for (uint32_t left = rows; left; left &= left - 1) {
        const int r = std::countr_zero(left);
        const uint16_t* was = shown.data() + r * ScreenWidth;
        const uint16_t* want = wanted.data() + r * ScreenWidth;
        if (alike >> r & 1) {
            std::copy(want, want + ScreenWidth, shown.begin() + r * ScreenWidth);
            continue;
        }
        const int from = spans ? spans[r].first : 0, end = spans ? spans[r].last + 1 : ScreenWidth;
        if (end - from == 1) {
            // One cell written, as by most calls: drawn, unless it is the same or looks so.
            if (was[from] != want[from]) {
                if (Looks(was[from], want[from])) {
                    shown[size_t(r * ScreenWidth + from)] = want[from];
                } else {
                    DrawCell(shown, want, r, from);
                }
            }
            continue;
        }
        // Whole rows (after a scroll, most of them the same) by the library's compare;
        // those found to differ on the way need not be compared again.
        if (end - from == ScreenWidth && !(differ >> r & 1) && RowEqual(shown, r, wanted, r))
            continue;
        const int first = NextDiffering(was, want, from, end);
        if (first == end) continue;
        // Most calls change a cell or two: those are looked at one by one.
        const int last = LastDiffering(was, want, first, end);
        bool looksSame = true;
        if (last - first < 16) {
            for (int c = first; c <= last && looksSame; ++c) looksSame = Looks(was[c], want[c]);
        } else {
            looksSame = RowLooks(was, want);
        }
        if (looksSame) {
            // Already shown as it looks (blanks that differ in what a blank does not show).
            std::copy(want, want + ScreenWidth, shown.begin() + r * ScreenWidth);
        } else {
            DrawRow(shown, wanted, r, first, last);
        }
    }
    if (cursorRow >= 0) MoveTo(cursorRow, cursorColumn);
    WriteAll();
}

void EndDirect(int* row, int* column) {
    Emit(C.sgr0);
    WriteAll();
    Sending = false;
    Current = CellStyle{};
    DrawnKey = -1;
    *row = Row;
    *column = Column;
}

}  // namespace platform::term

namespace platform::term {

void AbandonDirect() {
    // Only a write: this runs on the way out, from a signal handler too.
    if (!Sending || !Out || !C.sgr0) return;
    Sending = false;
    const ssize_t ignored = write(fileno(Out), C.sgr0.bytes, C.sgr0.length);
    (void)ignored;
}

void HomeDirect(int* row, int* column) {
    MoveTo(0, 0);
    WriteAll();
    *row = Row;
    *column = Column;
}

}  // namespace platform::term
