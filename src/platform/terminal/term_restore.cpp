// Giving the terminal back. Everything is prepared while the session opens, so that the
// restore itself is a few system calls that are safe inside a signal handler: the
// prepared bytes written with write(2), the saved modes put back with tcsetattr, and
// standard error given its terminal again.
//
// No endwin: it is not safe in a handler, and it ends with a carriage return after
// leaving the alternate screen, which puts the shell's cursor at column 0 although the
// terminal had just put it back where it was.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/terminal/term_parts.h"
#include "platform/terminal/term_reference.h"

namespace platform::term {
namespace {

constexpr size_t RestoreCapacity = 1024;
char RestoreBytes[RestoreCapacity];
// Bytes are put in place before the length grows, so a handler never sends half an entry.
volatile sig_atomic_t RestoreLength = 0;

struct SavedModes {
    int fd = -1;
    termios modes{};
};
int OutFd = -1;  // where the bytes go
SavedModes SavedOut, SavedIn;
volatile sig_atomic_t SavedStderr = -1;
volatile sig_atomic_t Armed = 0;

// What clears the progress line: blanks over it between two carriage returns, ready for
// a handler. Two of them, so that one is always whole: the other is filled, then takes
// over in one step.
constexpr size_t ProgressCapacity = 512;
char ProgressClear[2][ProgressCapacity];
volatile sig_atomic_t ProgressClearLength[2] = {0, 0};
volatile sig_atomic_t ProgressClearShown = -1;  // the one in force, -1 for none

const char* Capability(const char* name) {
    const char* s = tigetstr(name);
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// A terminfo string without its padding ("$<5>"), which only delays real terminals.
void AppendCapability(const char* name) {
    const char* s = Capability(name);
    if (s == nullptr) return;
    char plain[256];
    size_t n = 0;
    for (const char* p = s; *p && n + 1 < sizeof plain; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        plain[n++] = *p;
    }
    plain[n] = 0;
    AddRestoreBytes(plain);
}

bool StartsWith(const char* capability, const char* prefix) {
    const char* s = Capability(capability);
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

void SaveModes(SavedModes* saved, int fd) {
    saved->fd = -1;
    if (fd >= 0 && isatty(fd) && tcgetattr(fd, &saved->modes) == 0) saved->fd = fd;
}

void PutModesBack(const SavedModes& saved) {
    if (saved.fd < 0) return;
    while (tcsetattr(saved.fd, TCSANOW, &saved.modes) != 0 && errno == EINTR) {
    }
}

void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the terminal has gone: nothing more to give back
        p += w;
        n -= size_t(w);
    }
}

}  // namespace

void SaveTerminalModes(int outFd, int inFd) {
    RestoreLength = 0;
    OutFd = outFd;
    SaveModes(&SavedOut, outFd);
    SaveModes(&SavedIn, inFd == outFd ? -1 : inFd);
    Armed = 1;
}

void PrepareRestore() {
    // A signal may cut an escape sequence of the screen in half; CAN ends it, so that
    // what follows is read from its start.
    if (StartsWith("cup", "\x1b[")) AddRestoreBytes("\x18");
    AppendCapability("sgr0");
    AppendCapability("op");
    // Curses may set a scrolling region (on some terminals as it starts); one left set
    // would follow the shell onto its own screen.
    if (StartsWith("csr", "\x1b[")) AddRestoreBytes("\x1b[r");
    AppendCapability("cnorm");
    AppendCapability("rmkx");
    if (Capability("rmcup")) {
        // Leaving the alternate screen puts the cursor back where the shell had it, row
        // and column.
        AppendCapability("rmcup");
    } else if (const char* down = Capability("cud")) {
        // The program's last screen stays (a console without an alternate screen): the
        // shell goes on below it, on the bottom line, whatever the window's size.
        if (const char* moved = tiparm(down, 999)) AddRestoreBytes(moved);
        AppendCapability("cr");
    }
}

void AddRestoreBytes(const char* bytes) {
    size_t n = std::strlen(bytes);
    size_t at = size_t(RestoreLength);
    if (at + n > RestoreCapacity) return;
    std::memcpy(RestoreBytes + at, bytes, n);
    RestoreLength = sig_atomic_t(at + n);
}

void HideStderr() {
    if (!isatty(STDERR_FILENO)) return;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0) {
        SavedStderr = saved;
        dup2(null, STDERR_FILENO);
    }
    close(null);
}

namespace {

// Makes the clear of `width` columns the one in force.
void SetProgressClear(size_t width) {
    const int next = ProgressClearShown == 0 ? 1 : 0;
    ProgressClear[next][0] = '\r';
    std::memset(ProgressClear[next] + 1, ' ', width);
    ProgressClear[next][width + 1] = '\r';
    ProgressClearLength[next] = sig_atomic_t(width + 2);
    ProgressClearShown = next;
}

}  // namespace

void ShowProgressLine(const std::string& text) {
    const std::string line = text.substr(0, ProgressCapacity - 2);
    const int now = ProgressClearShown;
    const size_t shown = now >= 0 ? size_t(ProgressClearLength[now]) - 2 : 0;
    // The blanks that pad this line cover what was left of the last one; while it is
    // being written, a clear must cover both.
    std::string out = "\r" + line;
    if (shown > line.size()) out += std::string(shown - line.size(), ' ');
    SetProgressClear(std::max(shown, line.size()));
    WriteAll(STDERR_FILENO, out.data(), out.size());
    SetProgressClear(line.size());
}

void ClearProgressLine() {
    const int now = ProgressClearShown;
    if (now < 0) return;
    ProgressClearShown = -1;
    WriteAll(STDERR_FILENO, ProgressClear[now], size_t(ProgressClearLength[now]));
}

void GiveTerminalBack() {
    if (Armed) {
        Armed = 0;
        if (OutFd >= 0) WriteAll(OutFd, RestoreBytes, size_t(RestoreLength));
        PutModesBack(SavedOut);
        PutModesBack(SavedIn);
    }
    if (SavedStderr >= 0) {
        int saved = SavedStderr;
        SavedStderr = -1;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    ClearProgressLine();
}

}  // namespace platform::term
