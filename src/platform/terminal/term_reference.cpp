#include "platform/terminal/term_reference.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/terminal/term_parts.h"
#include "platform/terminal/terminal.h"

#ifndef ZEMTOVA_VTERM_VERSION
#define ZEMTOVA_VTERM_VERSION "0.1"
#endif

namespace platform::term {
namespace {

constexpr int Rows = 25, Columns = 80;
// The types whose terminfo descriptions the emulator follows, best first.
const char* const ReferenceTypes[] = {"xterm-256color", "xterm"};

struct Session {
    FILE* out = nullptr;
    FILE* in = nullptr;
    // The reference terminal only: the emulator, the pseudo-terminal's far side and the
    // thread that feeds the one from the other.
    int master = -1;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    std::thread reader;
    std::mutex lock;  // the emulator, between the reader and ReferenceRowText
    std::string localeBefore;
    bool localeChanged = false;
    std::atomic<int> answers{0};
};
Session* Current = nullptr;
std::string Name;

void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// What the emulator says back (the answer to a cursor-position report) is what the
// terminal types: it goes to the program's input.
void Answer(const char* bytes, size_t len, void* user) {
    Session* s = static_cast<Session*>(user);
    WriteAll(s->master, bytes, len);
    ++s->answers;
}

// The name of the controlling terminal (/dev/tty stands for it): the standard stream
// that is the same terminal has it, else a pseudo-terminal's number tells it.
std::string ControllingTerminalName() {
    unsigned long device = 0;
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
        // pid (comm) state ppid pgrp session tty_nr: the name may hold blanks and parens.
        char line[1024] = "";
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        const char* after = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        int ppid = 0, pgrp = 0, session = 0, tty = 0;
        if (after &&
            std::sscanf(after + 1, " %c %d %d %d %d", &state, &ppid, &pgrp, &session, &tty) == 5)
            device = unsigned(tty);
    }
    const unsigned major = (device >> 8) & 0xFFF,
                   minor = (device & 0xFF) | ((device >> 12) & 0xFFF00);
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        const char* name = isatty(standard) ? ttyname(standard) : nullptr;
        if (name && fstat(standard, &st) == 0 && ::major(st.st_rdev) == major &&
            ::minor(st.st_rdev) == minor)
            return name;
    }
    if (major >= 136 && major <= 143)
        return "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
    return "/dev/tty";
}

// Everything the program writes reaches the emulator, until the program's side is
// closed. No signal is taken here: they stay the main thread's.
void Read(Session* s) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(s->master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EIO: the program's side is closed
        std::lock_guard<std::mutex> g(s->lock);
        vterm_input_write(s->vt, buffer, size_t(n));
    }
}

void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Both directions of one terminal descriptor as the front-end's streams; the streams own
// `fd` and a copy of it.
bool Streams(Session* s, int fd) {
    const int other = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    s->out = other >= 0 ? fdopen(fd, "w") : nullptr;
    s->in = s->out ? fdopen(other, "r") : nullptr;
    if (s->in) return true;
    if (s->out)
        std::fclose(s->out);
    else
        ::close(fd);
    if (other >= 0) ::close(other);
    s->out = nullptr;
    return false;
}

void EndSession(Session* s) {
    Close();
    if (s->out) std::fclose(s->out);
    if (s->in) std::fclose(s->in);
    // With the program's side closed, the reader takes what is left and ends.
    if (s->reader.joinable()) s->reader.join();
    if (s->vt) vterm_free(s->vt);
    if (s->master >= 0) ::close(s->master);
    if (s->localeChanged) std::setlocale(LC_CTYPE, s->localeBefore.c_str());
    delete s;
}

}  // namespace

bool OpenReferenceTerminal(std::string* error) {
    if (Current || IsOpen()) {
        *error = "a terminal is open already";
        return false;
    }
    Session* s = new Session;
    winsize size{};
    size.ws_row = Rows;
    size.ws_col = Columns;
    int slave = -1;
    if (openpty(&s->master, &slave, nullptr, nullptr, &size) != 0) {
        *error = std::string("no pseudo-terminal for the reference terminal (") +
                 std::strerror(errno) + ")";
        s->master = -1;
        EndSession(s);
        return false;
    }
    SetCloseOnExec(s->master);
    SetCloseOnExec(slave);
    s->vt = vterm_new(Rows, Columns);
    vterm_set_utf8(s->vt, 1);
    vterm_output_set_callback(s->vt, Answer, s);
    s->screen = vterm_obtain_screen(s->vt);
    vterm_screen_enable_altscreen(s->screen, 1);
    vterm_screen_reset(s->screen, 1);
    if (!Streams(s, slave)) {
        *error =
            std::string("no streams for the reference terminal (") + std::strerror(errno) + ")";
        EndSession(s);
        return false;
    }
    s->reader = std::thread(Read, s);

    const char* before = std::setlocale(LC_CTYPE, nullptr);
    s->localeBefore = before ? before : "C";
    s->localeChanged = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    const bool utf8 = s->localeChanged || MB_CUR_MAX > 1;
    for (const char* type : ReferenceTypes) {
        if (!OpenOn(s->out, s->in, type, error)) continue;
        Current = s;
        Name = std::string("libvterm ") + ZEMTOVA_VTERM_VERSION + " (" + type +
               (utf8 ? ", UTF-8" : "") + ", 80 x 25)";
        return true;
    }
    EndSession(s);
    return false;
}

bool OpenControllingTerminal(std::string* error) {
    if (Current || IsOpen()) {
        *error = "a terminal is open already";
        return false;
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("no terminal to measure on (/dev/tty: ") + std::strerror(errno) + ")";
        return false;
    }
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        (size.ws_col < Columns || size.ws_row < Rows)) {
        *error = "the terminal is " + std::to_string(size.ws_col) + " x " +
                 std::to_string(size.ws_row) + ", smaller than 80 x 25";
        ::close(fd);
        return false;
    }
    const std::string deviceName = ControllingTerminalName();
    Session* s = new Session;
    if (!Streams(s, fd)) {
        *error = std::string("no streams for the terminal (") + std::strerror(errno) + ")";
        EndSession(s);
        return false;
    }
    if (!OpenOn(s->out, s->in, nullptr, error)) {
        EndSession(s);
        return false;
    }
    // As in the full-screen program: nothing may scribble over the screen, and every way
    // out gives the terminal back.
    HideStderr();
    InstallHandlers();
    Current = s;
    const char* type = std::getenv("TERM");
    Name = deviceName + " (" + (type ? type : "") + ")";
    return true;
}

const std::string& RunTerminalName() { return Name; }

void CloseRunTerminal() {
    if (!Current) return;
    Session* s = Current;
    Current = nullptr;
    Name.clear();
    EndSession(s);
}

int ReferenceAnswers() { return Current ? Current->answers.load() : 0; }

std::string ReferenceRowText(int row) {
    if (!Current || !Current->vt || row < 0 || row >= Rows) return "";
    char text[Columns * 4 + 1];
    VTermRect rect{};
    rect.start_row = row;
    rect.end_row = row + 1;
    rect.start_col = 0;
    rect.end_col = Columns;
    size_t n = 0;
    {
        std::lock_guard<std::mutex> g(Current->lock);
        n = vterm_screen_get_text(Current->screen, text, sizeof text - 1, rect);
    }
    std::string out(text, n);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

}  // namespace platform::term
