// Drawing: the video buffer on the terminal, only the cells that changed, paced to the
// frame rate unless asked for at once; the notice when the window is too small.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/board/bda.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/terminal/term_parts.h"
#include "platform/terminal/terminal.h"

namespace platform::term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FrameInterval = std::chrono::milliseconds(16);
// Longest first; '_' joins words that must stay on one line.
constexpr const char* SizeNotices[] = {
    "ZEMTOVA needs a terminal of at least 80_x_25 - please enlarge the window",
    "ZEMTOVA needs a terminal of at least 80_x_25",
    "ZEMTOVA needs at least 80_x_25",
    "Needs 80_x_25",
};

FILE* Output = nullptr;                 // where curses writes
Palette ColourPalette = Palette::Mono;  // what the terminal can show
bool Unicode = true;  // the locale can write every glyph; else line drawing and ASCII

CellBuffer Shown;  // what the terminal shows, valid when ShownValid
bool ShownValid = false;
bool ShownMono = false;  // the palette the shown cells were drawn with
int CursorState = -1;    // -1 unknown, 0 visible, 1 hidden
int CursorRow = -1, CursorColumn = -1;
bool Pending = false;  // a paced update is held back
Clock::time_point PendingSince;
bool TooSmall = false;
uint32_t Updates = 0;  // updates that changed what the terminal shows

// The BIOS data area, read as the video buffer is: straight from memory, since the
// output tests look at it on every call.
const uint8_t* const Memory = mem::Base();
const uint8_t* const BiosData = Memory + (uint32_t(bda::Segment) << 4);
inline uint16_t BdaWord(uint16_t field) {
    return uint16_t(BiosData[field] | BiosData[field + 1] << 8);
}
inline bool Mode7() { return BiosData[bda::VideoMode] == 7; }

int PairIndex(int foreground, int background) {
    int count = ColourPalette == Palette::Colours16 ? 16 : 8;
    return 1 + background * count + foreground;
}

short PairOf(const CellStyle& s) {
    if (s.foreground < 0) return 0;
    return short(PairIndex(s.foreground, s.background));
}

void InitPairs() {
    int count = ColourPalette == Palette::Colours16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < count; ++fg)
            if (PairIndex(fg, bg) < COLOR_PAIRS)
                init_pair(short(PairIndex(fg, bg)), short(fg), short(bg));
}

cchar_t CellOf(uint16_t cell, Palette palette) {
    CellStyle s = TerminalStyleOf(uint8_t(cell >> 8), palette);
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.reverse) a |= A_REVERSE;
    if (s.underline) a |= A_UNDERLINE;
    wchar_t text[2] = {L' ', 0};
    if (s.invisible) {
    } else if (Unicode) {
        text[0] = wchar_t(Cp437ToUnicode(uint8_t(cell)));
    } else {
        NarrowGlyph g = NarrowGlyphOf(uint8_t(cell));
        text[0] = wchar_t(g.ch);
        if (g.lineDrawing) a |= A_ALTCHARSET;
    }
    cchar_t cc;
    setcchar(&cc, text, a, PairOf(s), nullptr);
    return cc;
}

void DrawRun(WINDOW* w, const CellBuffer& cells, const CellRun& run, Palette palette) {
    cchar_t line[ScreenWidth];
    for (int i = 0; i < run.length; ++i)
        line[i] = CellOf(cells[run.row * ScreenWidth + run.column + i], palette);
    mvwadd_wchnstr(w, run.row, run.column, line, run.length);
}

bool CursorHidden() { return ShownCursor() == HiddenCursor; }

// The end of a drain: the terminal reports where its cursor is.
constexpr char PositionReport[] = "\x1b[6n";
constexpr int ReportTimeoutMs = 1000;
bool AskForReports = true;  // until a terminal has once not answered

// Direct output of the screen-output tests (term_output.cpp), while it is going on.
bool DirectPossible = false;
bool Direct = false;

// The cursor is to be shown elsewhere, or shown or hidden, since the last update.
bool CursorChanged() {
    const uint16_t pos = BdaWord(bda::CursorPos0);
    const int row = pos >> 8, col = pos & 0xFF;
    const bool hidden = CursorHidden();
    return int(hidden) != CursorState || (!hidden && (row != CursorRow || col != CursorColumn));
}

// Sends the change to `wanted` directly; false where curses must draw it (the cursor is
// to be shown or hidden).
bool ShowDirect(const CellBuffer& wanted, Palette palette, uint32_t rows,
                const mem::TextSpan* spans, int shift, bool changed) {
    const uint16_t pos = BdaWord(bda::CursorPos0);
    const int row = pos >> 8, col = pos & 0xFF;
    const bool hidden = CursorHidden();
    if (int(hidden) != CursorState) return false;  // curses switches the cursor
    const bool moved = !hidden && (row != CursorRow || col != CursorColumn);
    if (!changed && !moved) return true;
    if (!Direct) {
        BeginDirect();
        Direct = true;
    }
    if (changed) ++Updates;
    SendDirect(Shown, wanted, palette, hidden ? -1 : row, col, rows, spans, shift);
    CursorRow = row;
    CursorColumn = col;
    return true;
}

CellBuffer Wanted;  // the video buffer as last read in whole

// While direct output goes on, the cells the video writes marked are all that can have
// changed: only they are compared, and the buffer itself is what the terminal is to
// show (nothing of it is copied). False where the whole screen must be read.
bool ShowMarkedRows(bool mono, Palette palette) {
    if (std::endian::native != std::endian::little || BdaWord(bda::ScreenColumns) != ScreenWidth ||
        mono != ShownMono || !UnpacedOutput())
        return false;
    if (!mem::TextRowsMarked() && !CursorChanged()) return true;
    static mem::TextSpan spans[ScreenHeight];
    const uint32_t rows = mem::TakeTextRowsWritten(spans);
    const int moved = mem::TakeTextScroll();
    const CellBuffer& video =
        *reinterpret_cast<const CellBuffer*>(Memory + (uint32_t(Mode7() ? 0xB000 : 0xB800) << 4));
    // The whole screen moved: every row is compared where it is drawn.
    if (moved) return ShowDirect(video, palette, AllRows, nullptr, moved, video != Shown);
    // Of the rows written, those that now differ from what the terminal shows.
    uint32_t changed = 0;
    for (uint32_t left = rows; left; left &= left - 1) {
        const int r = std::countr_zero(left);
        const size_t at = size_t(r * ScreenWidth + spans[r].first);
        const size_t cells = size_t(spans[r].last - spans[r].first + 1);
        if (cells <= 4) {
            // A cell or two, as most calls write: no library call for those.
            uint16_t differ = 0;
            for (size_t i = at; i < at + cells; ++i) differ |= video[i] ^ Shown[i];
            if (differ) changed |= 1u << r;
            continue;
        }
        if (std::memcmp(video.data() + at, Shown.data() + at, cells * sizeof(uint16_t)))
            changed |= 1u << r;
    }
    return ShowDirect(video, palette, changed, spans, 0, changed != 0);
}

// Curses takes over again: it learns what the terminal shows and where its cursor is.
void EndDirectOutput() {
    Direct = false;
    int row = -1, col = -1;
    EndDirect(&row, &col);
    const Palette palette = ShownMono ? Palette::Mono : ColourPalette;
    for (int r = 0; r < ScreenHeight; ++r) {
        DrawRun(curscr, Shown, {r, 0, ScreenWidth}, palette);
        DrawRun(stdscr, Shown, {r, 0, ScreenWidth}, palette);
    }
    // Curses' own cursor motion must start from where the cursor really is. A move to
    // the place it already stands sends nothing and tells curses the place.
    if (row < 0) HomeDirect(&row, &col);
    mvcur(row, col, row, col);
    CursorRow = CursorColumn = -1;  // placed again by the next update
}

bool PlaceCursor() {
    uint16_t pos = BdaWord(bda::CursorPos0);
    int row = pos >> 8, col = pos & 0xFF;
    bool hidden = CursorHidden();
    bool changed = false;
    if (int(hidden) != CursorState) {
        curs_set(hidden ? 0 : 1);
        leaveok(stdscr, hidden);
        CursorState = hidden;
        changed = true;
    }
    if (!hidden && (row != CursorRow || col != CursorColumn || changed)) {
        wmove(stdscr, row, col);
        changed = true;
    }
    CursorRow = row;
    CursorColumn = col;
    return changed;
}

// The words of `text` in lines of at most `width`; empty when a word is longer.
std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        std::replace(word.begin(), word.end(), '_', ' ');
        if (int(word.size()) > width) return {};
        if (!lines.empty() && int(lines.back().size() + 1 + word.size()) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
        start = end + 1;
    }
    return lines;
}

void ShowSizeNotice() {
    NoteScreenShown(false);
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    const std::vector<std::string> lines = SizeNoticeLines(getmaxx(stdscr), getmaxy(stdscr));
    for (size_t i = 0; i < lines.size(); ++i)
        mvwaddnstr(stdscr, int(i), 0, lines[i].c_str(), getmaxx(stdscr));
    curs_set(0);
    leaveok(stdscr, TRUE);
    CursorState = -1;
    wrefresh(stdscr);
}

}  // namespace

CellStyle TerminalStyleOf(uint8_t attribute, Palette palette) {
    CellStyle s = StyleOf(attribute, palette);
    // A terminal with one pair too few (xterm: 64 with pair 0 fixed) lacks the last
    // one, light grey on light grey; take a dark foreground there instead.
    if (s.foreground >= 0 && PairIndex(s.foreground, s.background) >= COLOR_PAIRS)
        s.foreground = s.background == 0 ? 7 : 0;
    return s;
}

void StartDrawing(FILE* out, Palette palette, bool unicodeGlyphs) {
    NoteScreenShown(false);
    Output = out;
    Direct = false;
    DirectPossible = StartDirectOutput(out, palette, unicodeGlyphs);
    AskForReports = true;
    ColourPalette = palette;
    Unicode = unicodeGlyphs;
    if (palette != Palette::Mono) InitPairs();
    ShownValid = false;
    CursorState = -1;
    Pending = false;
    CheckSize();
}

void ShowNow() {
    Pending = false;
    NoteScreenShown(false);
    if (TooSmall) return;
    const bool mono = ColourPalette == Palette::Mono || Mode7();
    const Palette palette = mono ? Palette::Mono : ColourPalette;
    // Most service calls of an output test change one row. Once direct output has shown
    // the screen as it is, a call that changes nothing to show (a hidden cursor moved,
    // the same cell written again) does not come here.
    if (Direct && ShowMarkedRows(mono, palette)) {
        NoteScreenShown(true);
        return;
    }
    // The whole screen is read and compared: what the marks tell is known.
    mem::TakeTextRowsWritten();
    mem::TakeTextScroll();
    ReadVideoBuffer(Wanted);
    const bool anew = !ShownValid || mono != ShownMono;
    const bool changed = anew || Wanted != Shown;
    // While a screen-output test is timed the keyboard is left alone: what is typed
    // then is taken with the first update after it, as typed ahead.
    if (changed && !UnpacedOutput()) TakeWaitingInput();
    // Changes to a screen the terminal shows go out directly: curses sends the
    // background again with every change of the foreground. Curses draws a screen anew
    // and shows or hides the cursor.
    if (DirectPossible && !anew &&
        ShowDirect(Wanted, palette, AllRows, nullptr, FindMove, changed)) {
        NoteScreenShown(true);
        return;
    }
    if (Direct) EndDirectOutput();
    std::vector<CellRun> runs;
    if (anew) {
        for (int r = 0; r < ScreenHeight; ++r) runs.push_back({r, 0, ScreenWidth});
    } else {
        runs = ChangedRuns(Shown, Wanted);
    }
    if (!runs.empty()) ++Updates;
    for (const CellRun& run : runs) DrawRun(stdscr, Wanted, run, palette);
    Shown = Wanted;
    ShownValid = true;
    ShownMono = mono;
    bool moved = PlaceCursor();
    if (!runs.empty() || moved) wrefresh(stdscr);
}

void ShowHeldBack() {
    if (Pending) ShowNow();
}

void CheckSize() {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    TooSmall = rows < ScreenHeight || cols < ScreenWidth;
    if (TooSmall) {
        DropKeys();
        if (Direct) EndDirectOutput();  // curses writes the notice over what it knows
        ShowSizeNotice();
    } else {
        Redraw();
    }
}

bool ShowingSizeNotice() { return TooSmall; }

std::vector<std::string> SizeNoticeLines(int width, int height) {
    for (const char* notice : SizeNotices) {
        std::vector<std::string> lines = Wrapped(notice, width);
        if (!lines.empty() && int(lines.size()) <= height) return lines;
    }
    // A window smaller still gets what fits of the shortest.
    std::string shortest = SizeNotices[std::size(SizeNotices) - 1];
    std::replace(shortest.begin(), shortest.end(), '_', ' ');
    return {shortest.substr(0, size_t(std::max(width, 0)))};
}

uint32_t ScreensShown() { return Updates; }

void Redraw() {
    if (!IsOpen()) return;
    if (Direct) EndDirectOutput();  // curses learns what it is to draw anew
    ShownValid = false;
    CursorState = -1;
    CursorRow = CursorColumn = -1;
    werase(stdscr);
    clearok(curscr, TRUE);
    ShowNow();
}

void DrainOutput() {
    if (!IsOpen() || !Output) return;
    std::fflush(Output);
    tcdrain(fileno(Output));
    // The bytes are in the terminal now, not yet on its screen: it answers a cursor
    // report once it has taken everything before it. A terminal that does not answer in
    // time is asked no more.
    if (!AskForReports) return;
    ExpectPositionReport();
    if (write(fileno(Output), PositionReport, sizeof PositionReport - 1) !=
            ssize_t(sizeof PositionReport - 1) ||
        !AwaitPositionReport(ReportTimeoutMs))
        AskForReports = false;
}

void Present(bool now) {
    if (!IsOpen()) return;
    if (!now) {
        // A screen being drawn goes out once it has been changing for a frame, or at the
        // next key check: the states it passes through on the way are not sent.
        const Clock::time_point t = Clock::now();
        if (!Pending) {
            Pending = true;
            PendingSince = t;
            return;
        }
        if (t - PendingSince < FrameInterval) return;
    }
    ShowNow();
}

}  // namespace platform::term
