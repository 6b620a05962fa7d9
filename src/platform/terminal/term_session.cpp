// The terminal session: takes the terminal over, finds out what it can show, and gives
// it back.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/board/machine.h"
#include "platform/terminal/term_parts.h"
#include "platform/terminal/terminal.h"

namespace platform::term {
namespace {

volatile sig_atomic_t Opened = 0;
bool Colours = false;
SCREEN* Screen = nullptr;

// A terminal that cannot place the cursor would run the program invisibly, driven blind.
bool AddressesCursor() {
    const char* cup = tigetstr(const_cast<char*>("cup"));
    return cup != nullptr && cup != reinterpret_cast<const char*>(-1);
}

bool OpenScreen(FILE* out, FILE* in, const char* type, std::string* error) {
    if (Opened) return true;
    if (!type) {
        type = std::getenv("TERM");
        if (!type || !*type) {
            *error = "TERM is not set, so the terminal type is unknown";
            return false;
        }
    }
    SaveTerminalModes(fileno(out), fileno(in));
    // Keys with modifiers then arrive as their plain sequences, which DecodeKeys reads.
    use_extended_names(FALSE);
    SCREEN* s = newterm(type, out, in);
    if (!s) {
        GiveTerminalBack();
        *error = std::string("the terminal type \"") + type + "\" is not known";
        return false;
    }
    set_term(s);
    // Refused before anything is sent: the screen is only set up so far.
    if (!AddressesCursor()) {
        delscreen(s);
        GiveTerminalBack();
        *error = std::string("the terminal type \"") + type + "\" cannot place the cursor";
        return false;
    }
    Screen = s;
    PrepareRestore();
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    set_escdelay(EscDelayMs);
    raw();  // Ctrl-C and Ctrl-Z are keys
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    Palette palette = Palette::Mono;
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        if (COLORS >= 16 && COLOR_PAIRS >= 128) {
            palette = Palette::Colours16;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            palette = Palette::Colours8;
        }
    }
    Colours = palette != Palette::Mono;
    // Curses does not know this mode: it is switched on here and off in the restore.
    (void)!write(fileno(out), PasteModeOn, sizeof PasteModeOn - 1);
    AddRestoreBytes(PasteModeOff);
    Opened = 1;
    StartKeyQueue(in);
    StartDrawing(out, palette, utf8);
    return true;
}

[[noreturn]] void ExitHook(int status, const char* message) {
    Close();
    if (message) std::fprintf(stderr, "%s\n", message);
    std::exit(status);
}

}  // namespace

bool IsOpen() { return Opened; }

bool Open(std::string* error) {
    const bool in = isatty(STDIN_FILENO), out = isatty(STDOUT_FILENO);
    if (!in || !out) {
        *error = !in && !out ? "standard input is not a terminal, and neither is standard output"
                 : !in       ? "standard input is not a terminal"
                             : "standard output is not a terminal";
        return false;
    }
    std::setlocale(LC_ALL, "");
    if (!OpenScreen(stdout, stdin, nullptr, error)) return false;
    // Whatever else would print to the terminal's stderr would scribble over the
    // screen, and the shadow copy would never repair it.
    HideStderr();
    InstallHandlers();
    return true;
}

bool OpenOn(FILE* out, FILE* in, const char* terminalType, std::string* error) {
    return OpenScreen(out, in, terminalType, error);
}

bool HasColours() { return Colours; }

void Close() {
    if (!Opened) return;
    // A signal now would find the restore half done: it waits until the terminal is back.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    Opened = 0;
    NoteScreenShown(false);  // nothing more reaches the terminal
    AbandonDirect();
    GiveTerminalBack();
    // Curses is done with: its screen goes (it writes nothing more), so that a session
    // opened again later starts afresh.
    delscreen(Screen);
    Screen = nullptr;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void Attach() {
    Surroundings s;
    s.peekKey = PeekKey;
    s.typedAhead = TypedAhead;
    s.readKey = ReadKey;
    s.present = Present;
    s.drain = DrainOutput;
    s.exit = ExitHook;
    SetSurroundings(s);
}

}  // namespace platform::term
