#include "platform/dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/board/clock.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos_paths.h"

namespace platform::dos {
namespace {

constexpr int MaxHandles = 20;
constexpr int FirstFileHandle = 5;  // 0-4: the standard devices
int HostFd[MaxHandles] = {0,  1,  2,  -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// How each handle's file takes its lock, once known.
enum class LockKind : uint8_t { Unknown, Whole, Record };
LockKind LockKinds[MaxHandles];

uint16_t ErrorFromErrno(int e) {
    switch (e) {
        case ENOENT: return ErrFileNotFound;
        case ENOTDIR: return ErrPathNotFound;
        case EMFILE:
        case ENFILE: return ErrTooManyFiles;
        case EEXIST: return ErrFileExists;
        default: return ErrAccessDenied;
    }
}

uint16_t NewHandle(int fd, uint16_t* handle) {
    for (int h = FirstFileHandle; h < MaxHandles; ++h) {
        if (HostFd[h] < 0) {
            HostFd[h] = fd;
            *handle = uint16_t(h);
            return 0;
        }
    }
    close(fd);
    return ErrTooManyFiles;
}

int FdOf(uint16_t h) { return h < MaxHandles ? HostFd[h] : -1; }

// Tests: per step, the calls so far and the countdown to the one that fails.
struct StepFault {
    int calls = 0;
    int untilFault = 0;
};
StepFault Faults[int(FileStep::Count)];

bool StepFails(FileStep step) {
    StepFault& f = Faults[int(step)];
    ++f.calls;
    return f.untilFault > 0 && --f.untilFault == 0;
}

// A write past the host's file size limit would end the program (SIGXFSZ); DOS reports
// it as a short write, like a full disk, and so does this model.
struct FileSizeLimitAsShortWrite {
    struct sigaction previous {};
    FileSizeLimitAsShortWrite() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous);
    }
    ~FileSizeLimitAsShortWrite() { sigaction(SIGXFSZ, &previous, nullptr); }
};

// Opens the last name of `path` as the rule for links lets it (dos_paths.h): -1 with
// errno, EACCES for a link not followed.
int OpenOnHost(const std::string& path, bool followLast, int flags, mode_t mode = 0) {
    for (int tries = 0; tries < 8; ++tries) {
        const HostPlace place = FindOnHost(path, followLast);
        if (place.error != 0 || !place.linkRefused.empty()) {
            errno = place.error != 0 ? place.error : EACCES;
            return -1;
        }
        const int fd = openat(place.dir, place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        // A link put there since it was found: found again, by the same rule.
        if (fd < 0 && errno == ELOOP && followLast) continue;
        return fd;
    }
    errno = ELOOP;
    return -1;
}

// The entry itself (a link is not followed): false with errno.
bool EntryOf(const HostPlace& place, struct stat* st) {
    if (place.error != 0) {
        errno = place.error;
        return false;
    }
    return fstatat(place.dir, place.name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A file made new in the place of `like` takes its mode, and its owner and group where
// this process may give them; it is never open to more users than `like` was: where the
// group stays another, the group has no rights on it.
void TakeOwnerAndMode(int fd, const struct stat& like) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return;
    if ((now.st_uid != like.st_uid || now.st_gid != like.st_gid) &&
        fchown(fd, like.st_uid, like.st_gid) != 0)
        (void)!fchown(fd, uid_t(-1), like.st_gid);
    fstat(fd, &now);
    mode_t mode = like.st_mode & 0777;
    if (now.st_gid != like.st_gid) mode &= ~mode_t(070);
    fchmod(fd, mode);
}

uint16_t CreateWith(const char* name, uint16_t attributes, uint16_t* handle, bool exclusive,
                    const struct stat* like = nullptr) {
    if (StepFails(FileStep::Create)) return ErrAccessDenied;
    const std::string path = HostPath(name);
    // Made new, never through a link: a name that is one exists.
    const mode_t perm = like ? 0600 : (attributes & AttrReadOnly) ? 0444 : 0666;
    int fd = OpenOnHost(path, !exclusive, O_RDWR | O_CREAT | O_EXCL, perm);
    if (fd >= 0) {
        if (like) TakeOwnerAndMode(fd, *like);
        return NewHandle(fd, handle);
    }
    if (errno != EEXIST || exclusive) return ErrorFromErrno(errno);
    // 3Ch on a file that exists: the same file, emptied, unless it is read-only.
    fd = OpenOnHost(path, true, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) ||
        ftruncate(fd, 0) != 0) {
        close(fd);
        return ErrAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return NewHandle(fd, handle);
}

}  // namespace

uint16_t Open(const char* name, uint8_t mode, uint16_t* handle) {
    // The expanded memory manager's device: there only while the manager is loaded.
    if (IsDeviceName(name, "EMMXXXX0")) {
        if (!ems::DeviceInstalled()) return ErrFileNotFound;
        int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return ErrAccessDenied;
        return NewHandle(fd, handle);
    }
    const bool writing = (mode & 3) != OpenRead;
    int flags = (mode & 3) == OpenRead ? O_RDONLY : (mode & 3) == OpenWrite ? O_WRONLY : O_RDWR;
    // O_NONBLOCK: a FIFO must not hold the open until a writer comes; whatever is not a
    // regular file is then turned away before anything reads it.
    int fd = OpenOnHost(HostPath(name), true, flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && !(st.st_mode & S_IWUSR))) {
        close(fd);
        return ErrAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return NewHandle(fd, handle);
}

uint16_t Create(const char* name, uint16_t attributes, uint16_t* handle) {
    return CreateWith(name, attributes, handle, false);
}

uint16_t CreateNew(const char* name, uint16_t attributes, uint16_t* handle) {
    return CreateWith(name, attributes, handle, true);
}

uint16_t CreateNewLike(const char* name, const char* like, uint16_t* handle) {
    struct stat st {};
    const HostPlace place = FindOnHost(HostPath(like), true);
    const bool found = place.linkRefused.empty() && EntryOf(place, &st) && S_ISREG(st.st_mode);
    return CreateWith(name, 0, handle, true, found ? &st : nullptr);
}

uint16_t Read(uint16_t h, void* buffer, uint16_t count, uint16_t* got) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    size_t total = 0;
    while (total < count) {
        ssize_t n = read(fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrAccessDenied;
        if (n == 0) break;
        total += size_t(n);
    }
    if (got) *got = uint16_t(total);
    return 0;
}

uint16_t Write(uint16_t h, const void* buffer, uint16_t count, uint16_t* written) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    size_t want = count;
    if (StepFails(FileStep::Write)) want = count / 2;
    const FileSizeLimitAsShortWrite limit;
    size_t total = 0;
    while (total < want) {
        ssize_t n = write(fd, static_cast<const char*>(buffer) + total, want - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // disk full or a write fault: report what went out
        total += size_t(n);
    }
    if (written) *written = uint16_t(total);
    return 0;
}

void FailFileStep(FileStep step, int nth) { Faults[int(step)].untilFault = nth; }
int FileStepCalls(FileStep step) { return Faults[int(step)].calls; }
void ResetFileFaults() {
    for (StepFault& f : Faults) f = StepFault{};
}

uint16_t Seek(uint16_t h, int32_t offset, uint8_t whence, uint32_t* position) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    off_t r = lseek(fd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (r < 0) return 0x19;  // seek error
    if (position) *position = uint32_t(r);
    return 0;
}

// A flush that a signal cut short is asked again.
int FlushFd(int fd) {
    int r;
    while ((r = fsync(fd)) != 0 && errno == EINTR) {
    }
    return r;
}

uint16_t Commit(uint16_t h) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    if (StepFails(FileStep::Commit)) return ErrWriteFault;
    return FlushFd(fd) == 0 ? 0 : ErrWriteFault;
}

uint16_t Close(uint16_t h) {
    int fd = FdOf(h);
    if (fd < 0 || h < FirstFileHandle) return ErrBadHandle;
    HostFd[h] = -1;
    LockKinds[h] = LockKind::Unknown;
    const bool fails = StepFails(FileStep::Close);
    return close(fd) == 0 && !fails ? 0 : ErrWriteFault;
}

bool AtEnd(uint16_t h) {
    int fd = FdOf(h);
    if (fd < 0) return true;
    struct stat st {};
    off_t pos = lseek(fd, 0, SEEK_CUR);
    return fstat(fd, &st) != 0 || pos >= st.st_size;
}

uint16_t Delete(const char* name) {
    const HostPlace place = FindOnHost(HostPath(name), false);
    struct stat st {};
    if (!EntryOf(place, &st)) return ErrFileNotFound;
    if (S_ISDIR(st.st_mode)) return ErrAccessDenied;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return ErrAccessDenied;
    return unlinkat(place.dir, place.name.c_str(), 0) == 0 ? 0 : ErrorFromErrno(errno);
}

uint16_t Rename(const char* from, const char* to) {
    const HostPlace a = FindOnHost(HostPath(from), false), b = FindOnHost(HostPath(to), false);
    struct stat st {};
    if (!EntryOf(a, &st)) return ErrFileNotFound;
    if (EntryOf(b, &st) || b.error != 0) return ErrAccessDenied;  // DOS never replaces a file
    if (renameat2(a.dir, a.name.c_str(), b.dir, b.name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return ErrorFromErrno(errno);
    return renameat(a.dir, a.name.c_str(), b.dir, b.name.c_str()) == 0 ? 0 : ErrorFromErrno(errno);
}

uint16_t LinkFile(const char* existing, const char* name) {
    const HostPlace a = FindOnHost(HostPath(existing), false);
    const HostPlace b = FindOnHost(HostPath(name), false);
    struct stat st {
    }, taken{};
    if (!EntryOf(a, &st)) return ErrFileNotFound;
    if (!S_ISREG(st.st_mode)) return ErrAccessDenied;
    if (EntryOf(b, &taken) || b.error != 0) return ErrAccessDenied;
    if (StepFails(FileStep::Link)) return ErrWriteFault;
    if (linkat(a.dir, a.name.c_str(), b.dir, b.name.c_str(), 0) == 0) return 0;
    if (errno == EEXIST) return ErrFileExists;
    // No hard links here: a complete copy, flushed, does the same for a backup, and it
    // is open to no more users than the file itself.
    int in = openat(a.dir, a.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return ErrorFromErrno(errno);
    struct stat source {};
    if (fstat(in, &source) != 0 || source.st_ino != st.st_ino || source.st_dev != st.st_dev) {
        close(in);
        return ErrAccessDenied;
    }
    int out =
        openat(b.dir, b.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return ErrorFromErrno(errno);
    }
    TakeOwnerAndMode(out, source);
    char buffer[8192];
    bool ok = true;
    for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w > 0)
                done += w;
            else
                ok = w < 0 && errno == EINTR;
        }
    }
    ok = FlushFd(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) unlinkat(b.dir, b.name.c_str(), 0);
    return ok ? 0 : ErrWriteFault;
}

uint16_t RenameReplacing(const char* from, const char* to) {
    const HostPlace a = FindOnHost(HostPath(from), false), b = FindOnHost(HostPath(to), false);
    struct stat st {};
    if (!EntryOf(a, &st)) return ErrFileNotFound;
    if (b.error != 0) return ErrorFromErrno(b.error);
    if (EntryOf(b, &st) && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return ErrAccessDenied;
    if (StepFails(FileStep::Rename)) return ErrWriteFault;
    if (renameat(a.dir, a.name.c_str(), b.dir, b.name.c_str()) != 0) return ErrorFromErrno(errno);
    // The directory entry itself must reach the disk for the new file to last.
    if (StepFails(FileStep::DirectoryFlush)) return ErrWriteFault;
    int d = openat(b.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return ErrWriteFault;
    // A file system that cannot flush a directory at all says so with EINVAL: nothing
    // more can be done there, and that is no failure of this save.
    const bool flushed = FlushFd(d) == 0 || errno == EINVAL || errno == ENOTSUP;
    close(d);
    return flushed ? 0 : ErrWriteFault;
}

namespace {

// 0 once taken, EWOULDBLOCK while another holds it; else the errno of a host that takes
// no lock on the file at all.
int TryLock(int fd, LockKind* kind) {
    int r;
    if (*kind != LockKind::Record) {
        while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r == 0 || errno == EWOULDBLOCK) {
            *kind = LockKind::Whole;
            return r == 0 ? 0 : EWOULDBLOCK;
        }
        // ENOLCK (an NFS mount without its lock manager), EINVAL, EOPNOTSUPP: record
        // locks may still be had there. They need the file open for writing.
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while ((r = fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
    }
    if (r == 0 || errno == EAGAIN || errno == EACCES) {
        *kind = LockKind::Record;
        return r == 0 ? 0 : EWOULDBLOCK;
    }
    return errno != 0 ? errno : EINVAL;
}

// The mark a new holder leaves in the lock's file: the lock has changed hands whenever
// it is another.
std::string MarkOf(int fd) {
    char mark[64];
    const ssize_t n = pread(fd, mark, sizeof mark, 0);
    return n > 0 ? std::string(mark, size_t(n)) : std::string();
}

void LeaveMark(int fd) {
    static unsigned taken = 0;
    char mark[48];
    const int n = std::snprintf(mark, sizeof mark, "%010d %010u %020llu\n", int(getpid()), ++taken,
                                static_cast<unsigned long long>(clock::NowNs()));
    const FileSizeLimitAsShortWrite limit;
    (void)!pwrite(fd, mark, size_t(n), 0);  // a file this handle may not write has none
}

}  // namespace

uint16_t LockFile(uint16_t h, uint32_t waitMs, LockWait* wait) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    const uint64_t start = clock::NowNs();
    uint64_t changed = start;
    std::string seen = MarkOf(fd);
    LockWait w;
    for (;;) {
        const int r = TryLock(fd, &LockKinds[h]);
        const uint64_t now = clock::NowNs();
        w.waitedMs = uint32_t((now - start) / 1000000u);
        if (wait) *wait = w;
        if (r == 0) {
            LeaveMark(fd);
            return 0;
        }
        if (r != EWOULDBLOCK) return ErrInvalidFunction;
        if (const std::string mark = MarkOf(fd); mark != seen) {
            seen = mark;
            changed = now;
            ++w.handovers;
        }
        if (now - changed >= uint64_t(waitMs) * 1000000u) return ErrLockViolation;
        clock::WaitMs(10);
    }
}

uint16_t ListDirectory(const char* dir, std::vector<std::string>* names) {
    names->clear();
    const std::string path = dir[0] ? HostPath(dir) : std::string(".");
    DIR* d = opendir(path.c_str());
    if (!d) return ErrPathNotFound;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    closedir(d);
    return 0;
}

std::string ProgramTag() { return std::to_string(getpid()); }

namespace {

// The hold on the signals that end the program: the main thread blocks them, and a
// handler that runs on another thread meanwhile leaves the signal here.
std::atomic<int> EndSignalHolds{0};
volatile sig_atomic_t EndSignalPutOff = 0;
sigset_t MaskBeforeHold;

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&set, sig);
    return set;
}

}  // namespace

void HoldEndSignals() {
    if (EndSignalHolds.fetch_add(1) > 0) return;
    const sigset_t set = EndSignals();
    pthread_sigmask(SIG_BLOCK, &set, &MaskBeforeHold);
}

void ReleaseEndSignals() {
    if (EndSignalHolds.fetch_sub(1) != 1) return;
    // One that waited in the mask comes now, and its handler acts on it at once.
    pthread_sigmask(SIG_SETMASK, &MaskBeforeHold, nullptr);
    if (const int sig = EndSignalPutOff) {
        EndSignalPutOff = 0;
        raise(sig);
    }
}

bool PutOffEndSignal(int sig) {
    if (sig != SIGHUP && sig != SIGTERM && sig != SIGINT) return false;
    if (EndSignalHolds.load() == 0) return false;
    if (EndSignalPutOff == 0) EndSignalPutOff = sig;
    return true;
}

uint16_t GetAttributes(const char* name, uint16_t* attributes) {
    const HostPlace place = FindOnHost(HostPath(name), true);
    if (!place.linkRefused.empty()) return ErrAccessDenied;
    struct stat st {};
    if (!EntryOf(place, &st)) return ErrorFromErrno(errno);
    if (S_ISLNK(st.st_mode)) return ErrAccessDenied;  // a loop, or one put there just now
    uint16_t a = S_ISDIR(st.st_mode)   ? AttrDirectory
                 : S_ISREG(st.st_mode) ? AttrArchive
                                       : AttrDevice;
    if (!(st.st_mode & S_IWUSR)) a |= AttrReadOnly;
    if (attributes) *attributes = a;
    return 0;
}

uint16_t SetAttributes(const char* name, uint16_t attributes) {
    const HostPlace place = FindOnHost(HostPath(name), false);
    struct stat st {};
    if (!EntryOf(place, &st)) return ErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return ErrAccessDenied;
    // Changed through a handle on the file found, never by its name again.
    int fd = -1;
    for (int flags : {O_RDONLY, O_WRONLY})
        if (fd < 0)
            fd = openat(place.dir, place.name.c_str(),
                        flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat now {};
    if (fstat(fd, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        close(fd);
        return ErrAccessDenied;
    }
    mode_t mode = now.st_mode & 07777;
    mode =
        (attributes & AttrReadOnly) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    const uint16_t error = fchmod(fd, mode) == 0 ? 0 : ErrorFromErrno(errno);
    close(fd);
    return error;
}

std::string TrueName(const char* name) { return FindOnHost(HostPath(name), true).path; }

std::string LinkNotFollowed(const char* name) {
    return FindOnHost(HostPath(name), true).linkRefused;
}

}  // namespace platform::dos
