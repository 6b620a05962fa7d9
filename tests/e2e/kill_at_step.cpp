// Preloaded into the real program by the save-fault tests: kills the program with
// SIGKILL at the Nth call of one step of writing its result files, so the program
// itself needs no test hook. Only files whose names begin with TESTR (TESTRESU.* and
// the kept TESTR001.* ...) and the directories flushed after a rename count; the
// terminal's output passes untouched.
//
//   ZEMTOVA_KILL_STEP    create | write | flush | close | link | rename | dirflush
//   ZEMTOVA_KILL_AT      N: killed just before the Nth call (a write is cut half-way)
//   ZEMTOVA_KILL_SIGNAL  S: instead, signal S is sent to the program there, and the call
//                        goes on as the program asked (a hang-up in the middle of a save)
//   ZEMTOVA_STEP_COUNTS  a file that receives the calls of each step so far
//   ZEMTOVA_SLOW_FLUSH_MS  every flush of those files and directories takes this long
//                        more, as on a slow disk (two programs' saves then overlap)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Step { Create, Write, Flush, Close, Link, Rename, DirFlush, StepCount };
const char* const StepNames[StepCount] = {"create", "write",  "flush",   "close",
                                          "link",   "rename", "dirflush"};

constexpr int MaxFd = 4096;
bool SaveFd[MaxFd];
bool DirectoryFd[MaxFd];
long Calls[StepCount];

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int KillStep() {
    const char* step = getenv("ZEMTOVA_KILL_STEP");
    for (int s = 0; step && s < StepCount; ++s)
        if (strcmp(step, StepNames[s]) == 0) return s;
    return -1;
}

bool SaveName(const char* path) {
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    return strncasecmp(base, "TESTR", 5) == 0;
}

void WriteCounts() {
    const char* file = getenv("ZEMTOVA_STEP_COUNTS");
    if (!file) return;
    static auto realOpen = Real<int (*)(const char*, int, ...)>("open");
    static auto realWrite = Real<ssize_t (*)(int, const void*, size_t)>("write");
    static auto realClose = Real<int (*)(int)>("close");
    char text[256];
    int n = 0;
    for (int s = 0; s < StepCount; ++s)
        n += snprintf(text + n, sizeof text - size_t(n), "%s %ld\n", StepNames[s], Calls[s]);
    const int fd = realOpen(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    realWrite(fd, text, size_t(n));
    realClose(fd);
}

// True when this call is the one to die at.
bool Counts(Step step) {
    ++Calls[step];
    WriteCounts();
    const char* at = getenv("ZEMTOVA_KILL_AT");
    return KillStep() == step && at && Calls[step] == atol(at);
}

// The kill, or the signal asked for; false when the call is to go on.
bool Die() {
    const char* sig = getenv("ZEMTOVA_KILL_SIGNAL");
    kill(getpid(), sig ? atoi(sig) : SIGKILL);
    return !sig;
}

void SlowFlush() {
    if (const char* ms = getenv("ZEMTOVA_SLOW_FLUSH_MS")) usleep(useconds_t(atol(ms)) * 1000);
}

bool Tracked(const bool* set, int fd) { return fd >= 0 && fd < MaxFd && set[fd]; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static auto real = Real<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    const bool created = (flags & O_CREAT) && SaveName(path);
    if (created && Counts(Create)) Die();
    const int fd = real(path, flags, mode);
    if (fd >= 0 && fd < MaxFd) {
        SaveFd[fd] = created;
        DirectoryFd[fd] = (flags & O_DIRECTORY) != 0;
    }
    return fd;
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (Tracked(SaveFd, fd) && Counts(Write)) {
        // A kill cuts the write half-way; a signal comes before it.
        if (getenv("ZEMTOVA_KILL_SIGNAL") == nullptr) real(fd, buffer, count / 2);
        if (Die()) return ssize_t(count / 2);
    }
    return real(fd, buffer, count);
}

int fsync(int fd) {
    static auto real = Real<int (*)(int)>("fsync");
    if (Tracked(SaveFd, fd) && Counts(Flush)) Die();
    if (Tracked(DirectoryFd, fd) && Counts(DirFlush)) Die();
    if (Tracked(SaveFd, fd) || Tracked(DirectoryFd, fd)) SlowFlush();
    return real(fd);
}

int close(int fd) {
    static auto real = Real<int (*)(int)>("close");
    if (Tracked(SaveFd, fd) && Counts(Close)) Die();
    if (fd >= 0 && fd < MaxFd) SaveFd[fd] = DirectoryFd[fd] = false;
    return real(fd);
}

int link(const char* from, const char* to) {
    static auto real = Real<int (*)(const char*, const char*)>("link");
    if (SaveName(to) && Counts(Link)) Die();
    return real(from, to);
}

int rename(const char* from, const char* to) {
    static auto real = Real<int (*)(const char*, const char*)>("rename");
    if (SaveName(to) && Counts(Rename)) Die();
    return real(from, to);
}

}  // extern "C"
