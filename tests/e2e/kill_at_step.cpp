// Preloaded into the real program by the save-fault tests: kills the program with
// SIGKILL at the Nth call of one step of writing its result files, so the program
// itself needs no test hook. Only files whose names begin with TESTR (TESTRESU.* and
// the kept TESTR001.* ...) and the directories flushed after a rename count; the
// terminal's output passes untouched. One more step is no file's: a write to standard
// error (a run's progress line), to end a run at a test of its own choosing.
//
//   ZEMTOVA_KILL_STEP    create | write | flush | close | link | rename | dirflush | stderr
//   ZEMTOVA_KILL_AT      N: killed just before the Nth call (a write is cut half-way)
//   ZEMTOVA_KILL_SIGNAL  S: instead, signal S is sent to the program there, and the call
//                        goes on as the program asked (a hang-up in the middle of a save)
//   ZEMTOVA_STEP_COUNTS  a file that receives the calls of each step so far
//   ZEMTOVA_SLOW_FLUSH_MS  every flush of those files and directories takes this long
//                        more, as on a slow disk (two programs' saves then overlap)
//
// And the host's locks and clock, as other hosts have them:
//   ZEMTOVA_FLOCK_ERRNO  N: flock fails with errno N, as on an NFS mount without its
//                        lock manager (ENOLCK)
//   ZEMTOVA_RECORD_LOCK_ERRNO  N: so do record locks (fcntl F_SETLK, F_OFD_SETLK...)
//   ZEMTOVA_CLOCK_SCALE  F: the monotonic clock runs F times as fast (sleeps keep their
//                        length): 20, a wait of seconds passes in a fraction of one;
//                        0.1, a run of the tests takes ten times as long
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Step { Create, Write, Flush, Close, Link, Rename, DirFlush, Stderr, StepCount };
const char* const StepNames[StepCount] = {"create", "write",  "flush",    "close",
                                          "link",   "rename", "dirflush", "stderr"};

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

// Before a file is opened: a new file of the save counts as a create (and dies there
// when asked). After: what the descriptor is.
bool Creates(const char* path, int flags) {
    const bool created = (flags & O_CREAT) && SaveName(path);
    if (created && Counts(Create)) Die();
    return created;
}

int Opened(int fd, bool created, int flags) {
    if (fd >= 0 && fd < MaxFd) {
        SaveFd[fd] = created;
        DirectoryFd[fd] = (flags & O_DIRECTORY) != 0;
    }
    return fd;
}

mode_t ModeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}

int Setting(const char* variable) {
    const char* e = getenv(variable);
    return e ? atoi(e) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static auto real = Real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const bool created = Creates(path, flags);
    return Opened(real(path, flags, mode), created, flags);
}

int openat(int dir, const char* path, int flags, ...) {
    static auto real = Real<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const bool created = Creates(path, flags);
    return Opened(real(dir, path, flags, mode), created, flags);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd == STDERR_FILENO && Counts(Stderr)) Die();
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

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (SaveName(to) && Counts(Link)) Die();
    return real(fromDir, from, toDir, to, flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    if (SaveName(to) && Counts(Rename)) Die();
    return real(fromDir, from, toDir, to);
}

int flock(int fd, int operation) {
    static auto real = Real<int (*)(int, int)>("flock");
    if (const int e = Setting("ZEMTOVA_FLOCK_ERRNO")) {
        errno = e;
        return -1;
    }
    return real(fd, operation);
}

int fcntl(int fd, int cmd, ...) {
    static auto real = Real<int (*)(int, int, ...)>("fcntl");
    va_list args;
    va_start(args, cmd);
    void* argument = va_arg(args, void*);
    va_end(args);
    const bool recordLock = cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK ||
                            cmd == F_OFD_SETLKW || cmd == F_GETLK || cmd == F_OFD_GETLK;
    if (const int e = recordLock ? Setting("ZEMTOVA_RECORD_LOCK_ERRNO") : 0) {
        errno = e;
        return -1;
    }
    return real(fd, cmd, argument);
}
int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));

int clock_gettime(clockid_t id, struct timespec* ts) {
    static auto real = Real<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    const int r = real(id, ts);
    static const char* setting = getenv("ZEMTOVA_CLOCK_SCALE");
    static const double scale = setting ? atof(setting) : 1.0;
    if (r != 0 || scale <= 0 || scale == 1.0 ||
        (id != CLOCK_MONOTONIC && id != CLOCK_MONOTONIC_RAW))
        return r;
    static int64_t start = -1;
    const int64_t now = int64_t(ts->tv_sec) * 1000000000 + ts->tv_nsec;
    if (start < 0) start = now;
    const int64_t scaled = start + int64_t(double(now - start) * scale);
    ts->tv_sec = time_t(scaled / 1000000000);
    ts->tv_nsec = long(scaled % 1000000000);
    return 0;
}

}  // extern "C"
