// The ncursesw front-end: shows the model's text buffer and turns terminal input into
// BIOS key words.
#define NCURSES_WIDECHAR 1
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>

#include "platform/bda.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/term_keys.h"
#include "platform/term_screen.h"

namespace platform::term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int EscDelayMs = 25;
constexpr auto FrameInterval = std::chrono::milliseconds(16);
constexpr size_t KeyBufferSize = 15;  // as many keys as the BIOS buffer holds
constexpr char SizeNotice[] = "ZEMTOVA needs a terminal of at least 80 x 25 - please enlarge the window";

FILE* InFile = nullptr;
volatile sig_atomic_t IsOpen = 0;
bool Colours = false;
bool Utf8 = true;  // the locale can write every glyph; else line drawing and ASCII
Palette ColourPalette = Palette::Mono;

CellBuffer Shown;          // what the terminal shows, valid when ShownValid
bool ShownValid = false;
bool ShownMono = false;    // the palette the shown cells were drawn with
int CursorState = -1;      // -1 unknown, 0 visible, 1 hidden
int CursorRow = -1, CursorColumn = -1;
bool Pending = false;      // a paced update was skipped
Clock::time_point LastUpdate;
bool TooSmall = false;
// Each key remembers which screen the user had in front of them when it arrived.
struct QueuedKey {
    uint16_t key;
    uint32_t screen;
};
std::deque<QueuedKey> Keys;
uint32_t ScreenShown = 0;    // counts the updates that changed what the terminal shows
bool ResizePending = false;  // a resize seen while draining input before an update

int SavedStderr = -1;
bool HandlersInstalled = false;
struct sigaction Previous[NSIG];
std::terminate_handler PreviousTerminate = nullptr;

int PairIndex(int foreground, int background) {
    int count = ColourPalette == Palette::Colours16 ? 16 : 8;
    return 1 + background * count + foreground;
}

short PairOf(const CellStyle& s) {
    if (s.foreground < 0) return 0;
    int pair = PairIndex(s.foreground, s.background);
    // A terminal with one pair too few (xterm: 64 with pair 0 fixed) lacks the last
    // one, light grey on light grey; take a dark foreground there instead.
    if (pair >= COLOR_PAIRS) pair = PairIndex(s.background == 0 ? 7 : 0, s.background);
    return short(pair);
}

void InitPairs() {
    int count = ColourPalette == Palette::Colours16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < count; ++fg)
            if (PairIndex(fg, bg) < COLOR_PAIRS) init_pair(short(PairIndex(fg, bg)), short(fg), short(bg));
}

cchar_t CellOf(uint16_t cell, Palette palette) {
    CellStyle s = StyleOf(uint8_t(cell >> 8), palette);
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.blink) a |= A_BLINK;
    if (s.reverse) a |= A_REVERSE;
    if (s.underline) a |= A_UNDERLINE;
    wchar_t text[2] = {L' ', 0};
    if (s.invisible) {
    } else if (Utf8) {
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

void DrawRun(const CellBuffer& cells, const CellRun& run, Palette palette) {
    cchar_t line[ScreenWidth];
    for (int i = 0; i < run.length; ++i) line[i] = CellOf(cells[run.row * ScreenWidth + run.column + i], palette);
    mvwadd_wchnstr(stdscr, run.row, run.column, line, run.length);
}

bool PlaceCursor() {
    uint16_t pos = bda::GetWord(bda::CursorPos0);
    int row = pos >> 8, col = pos & 0xFF;
    bool hidden = (bda::GetWord(bda::CursorShape) & 0x2000) || row >= ScreenHeight || col >= ScreenWidth;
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

bool Pump(int timeoutMs, bool deferResize);

void Update() {
    Pending = false;
    LastUpdate = Clock::now();
    if (TooSmall) return;
    static CellBuffer wanted;
    ReadVideoBuffer(wanted);
    bool mono = !Colours || MonochromeMode();
    Palette palette = mono ? Palette::Mono : ColourPalette;
    std::vector<CellRun> runs;
    if (!ShownValid || mono != ShownMono) {
        for (int r = 0; r < ScreenHeight; ++r) runs.push_back({r, 0, ScreenWidth});
    } else {
        runs = ChangedRuns(Shown, wanted);
    }
    if (!runs.empty()) {
        // Whatever the terminal has delivered so far was typed before this screen.
        while (Pump(0, true)) {
        }
        ++ScreenShown;
    }
    for (const CellRun& run : runs) DrawRun(wanted, run, palette);
    Shown = wanted;
    ShownValid = true;
    ShownMono = mono;
    bool moved = PlaceCursor();
    if (!runs.empty() || moved) wrefresh(stdscr);
}

void ShowSizeNotice() {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddnstr(stdscr, 0, 0, SizeNotice, getmaxx(stdscr));
    curs_set(0);
    leaveok(stdscr, TRUE);
    CursorState = -1;
    wrefresh(stdscr);
}

void CheckSize() {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    TooSmall = rows < ScreenHeight || cols < ScreenWidth;
    if (TooSmall) {
        Keys.clear();
        ShowSizeNotice();
    } else {
        Redraw();
    }
}

// One item from the terminal, waiting at most timeoutMs (-1: as long as it takes).
bool ReadInput(int timeoutMs, TermInput* in) {
    wtimeout(stdscr, timeoutMs);
    wint_t wc = 0;
    int r = wget_wch(stdscr, &wc);
    if (r == ERR) return false;
    in->code = int(wc);
    in->function = r == KEY_CODE_YES;
    return true;
}

bool IsResize(const TermInput& in) { return in.function && in.code == KEY_RESIZE; }

// The terminal has gone away (hang-up, closed pseudo-terminal): end as on SIGHUP.
[[noreturn]] void TerminalGone() {
    Close();
    std::_Exit(128 + SIGHUP);
}

// Takes one key press (or resize) from the terminal into the key buffer; false when
// nothing came within the time-out.
bool Pump(int timeoutMs, bool deferResize) {
    TermInput in;
    if (!ReadInput(timeoutMs, &in)) {
        if (timeoutMs < 0) {
            pollfd p{fileno(InFile), POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) TerminalGone();
        }
        return false;
    }
    if (IsResize(in)) {
        if (deferResize) ResizePending = true;
        else CheckSize();
        return true;
    }
    // ESC may start a sequence or be Alt with a key: take what follows within the delay.
    std::vector<TermInput> burst{in};
    while (!BurstComplete(burst) && burst.size() < 32) {
        TermInput more;
        if (!ReadInput(EscDelayMs, &more)) break;
        if (IsResize(more)) {
            if (deferResize) ResizePending = true;
            else CheckSize();
            break;
        }
        burst.push_back(more);
    }
    if (TooSmall) return true;  // keys typed while the notice shows are dropped
    for (uint16_t k : DecodeKeys(burst))
        if (Keys.size() < KeyBufferSize) Keys.push_back({k, ScreenShown});
    return true;
}

void RestoreStderr() {
    if (SavedStderr >= 0) {
        dup2(SavedStderr, 2);
        close(SavedStderr);
        SavedStderr = -1;
    }
}

void OnEndSignal(int sig) {
    Close();
    _exit(128 + sig);
}

void OnCrashSignal(int sig, siginfo_t* info, void*) {
    Close();
    sigaction(sig, &Previous[sig], nullptr);
    // A real fault repeats when the handler returns and reaches the previous handler
    // with its own details; a sent signal has to be sent again.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

void OnTerminate() {
    Close();
    if (PreviousTerminate) PreviousTerminate();
    std::abort();
}

void CloseAtExit() { Close(); }

void InstallHandlers() {
    if (HandlersInstalled) return;
    HandlersInstalled = true;
    // A stack of its own, so that a stack overflow still gives the terminal back.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndSignal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaction(sig, &sa, &Previous[sig]);
    sa.sa_sigaction = OnCrashSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, &Previous[sig]);
    PreviousTerminate = std::set_terminate(OnTerminate);
    std::atexit(CloseAtExit);
}

bool OpenScreen(FILE* out, FILE* in, const char* type, std::string* error) {
    if (IsOpen) return true;
    if (!type) {
        type = std::getenv("TERM");
        if (!type || !*type) {
            *error = "TERM is not set, so the terminal type is unknown";
            return false;
        }
    }
    // Keys with modifiers then arrive as their plain sequences, which DecodeKeys reads.
    use_extended_names(FALSE);
    SCREEN* s = newterm(type, out, in);
    if (!s) {
        *error = std::string("the terminal type \"") + type + "\" is not known";
        return false;
    }
    set_term(s);
    InFile = in;
    Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    set_escdelay(EscDelayMs);
    raw();  // Ctrl-C and Ctrl-Z are keys
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    Colours = false;
    ColourPalette = Palette::Mono;
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        if (COLORS >= 16 && COLOR_PAIRS >= 128) {
            ColourPalette = Palette::Colours16;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            ColourPalette = Palette::Colours8;
        }
        Colours = ColourPalette != Palette::Mono;
        if (Colours) InitPairs();
    }
    IsOpen = 1;
    ShownValid = false;
    CursorState = -1;
    Pending = false;
    Keys.clear();
    CheckSize();
    return true;
}

[[noreturn]] void ExitHook(int status, const char* message) {
    Close();
    if (message) std::fprintf(stderr, "%s\n", message);
    std::exit(status);
}

}  // namespace

bool Open(std::string* error) {
    if (!isatty(STDIN_FILENO)) {
        *error = "standard input is not a terminal";
        return false;
    }
    if (!isatty(STDOUT_FILENO)) {
        *error = "standard output is not a terminal";
        return false;
    }
    std::setlocale(LC_ALL, "");
    if (!OpenScreen(stdout, stdin, nullptr, error)) return false;
    // Whatever else would print to the terminal's stderr would scribble over the
    // screen, and the shadow copy would never repair it.
    if (isatty(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            SavedStderr = dup(STDERR_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    InstallHandlers();
    return true;
}

bool OpenOn(FILE* out, FILE* in, const char* terminalType, std::string* error) {
    return OpenScreen(out, in, terminalType, error);
}

bool HasColours() { return Colours; }

void Close() {
    if (!IsOpen) return;
    IsOpen = 0;
    curs_set(1);
    endwin();
    RestoreStderr();
}

void Redraw() {
    if (!IsOpen) return;
    ShownValid = false;
    CursorState = -1;
    CursorRow = CursorColumn = -1;
    werase(stdscr);
    clearok(curscr, TRUE);
    Update();
}

void Present(bool now) {
    if (!IsOpen) return;
    if (!now && Clock::now() - LastUpdate < FrameInterval) {
        Pending = true;
        return;
    }
    Update();
}

void TakeResize() {
    if (ResizePending) {
        ResizePending = false;
        CheckSize();
    }
}

bool PeekKey(uint16_t* key) {
    if (!IsOpen) return false;
    if (Pending) Update();
    TakeResize();
    while (Keys.empty() && Pump(0, false)) {
    }
    if (Keys.empty()) return false;
    if (key) *key = Keys.front().key;
    return true;
}

bool TypedAhead() {
    if (!PeekKey(nullptr)) return false;
    return Keys.front().screen < ScreenShown;
}

uint16_t ReadKey() {
    if (!IsOpen) return 0;
    Update();
    TakeResize();
    while (Keys.empty()) Pump(-1, false);
    uint16_t k = Keys.front().key;
    Keys.pop_front();
    return k;
}

void Attach() {
    Surroundings s;
    s.peekKey = PeekKey;
    s.typedAhead = TypedAhead;
    s.readKey = ReadKey;
    s.present = Present;
    s.exit = ExitHook;
    SetSurroundings(s);
}

}  // namespace platform::term
