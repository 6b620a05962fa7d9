// The terminal session: takes the terminal over, finds out what it can show, and gives
// it back.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"
#include "platform/term_parts.h"
#include "platform/terminal.h"

namespace platform::term {
namespace {

// Read by Close, which the signal handlers call.
volatile sig_atomic_t Opened = 0;
int OutFd = -1;  // the terminal's output, for the modes curses does not know
bool Colours = false;
int SavedStderr = -1;

void RestoreStderr() {
    if (SavedStderr >= 0) {
        dup2(SavedStderr, 2);
        close(SavedStderr);
        SavedStderr = -1;
    }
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
    // Keys with modifiers then arrive as their plain sequences, which DecodeKeys reads.
    use_extended_names(FALSE);
    SCREEN* s = newterm(type, out, in);
    if (!s) {
        *error = std::string("the terminal type \"") + type + "\" is not known";
        return false;
    }
    set_term(s);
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
    OutFd = fileno(out);
    (void)!write(OutFd, PasteModeOn, sizeof PasteModeOn - 1);
    Opened = 1;
    StartKeyQueue(in);
    StartDrawing(palette, utf8);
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
    if (!Opened) return;
    Opened = 0;
    (void)!write(OutFd, PasteModeOff, sizeof PasteModeOff - 1);
    curs_set(1);
    endwin();
    RestoreStderr();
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
