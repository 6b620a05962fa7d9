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
#include <filesystem>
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

uint16_t CreateWith(const char* name, uint16_t attributes, uint16_t* handle, bool exclusive) {
    if (StepFails(FileStep::Create)) return ErrAccessDenied;
    std::string path = HostPath(name);
    if (ExistsOnHost(path) && ReadOnlyOnHost(path))
        return exclusive ? ErrFileExists : ErrAccessDenied;
    mode_t perm = (attributes & AttrReadOnly) ? 0444 : 0666;
    int fd =
        open(path.c_str(), O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC) | O_CLOEXEC, perm);
    if (fd < 0) return ErrorFromErrno(errno);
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
    std::string path = HostPath(name);
    if ((mode & 3) != OpenRead && ReadOnlyOnHost(path)) return ErrAccessDenied;
    int flags = (mode & 3) == OpenRead ? O_RDONLY : (mode & 3) == OpenWrite ? O_WRONLY : O_RDWR;
    // O_NONBLOCK: a FIFO must not hold the open until a writer comes; whatever is not a
    // regular file is then turned away before anything reads it.
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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
    std::string path = HostPath(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return ErrFileNotFound;
    if (S_ISDIR(st.st_mode)) return ErrAccessDenied;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return ErrAccessDenied;
    return unlink(path.c_str()) == 0 ? 0 : ErrorFromErrno(errno);
}

uint16_t Rename(const char* from, const char* to) {
    std::string a = HostPath(from), b = HostPath(to);
    if (!ExistsOnHost(a)) return ErrFileNotFound;
    if (ExistsOnHost(b)) return ErrAccessDenied;  // DOS never replaces a file by renaming
    return rename(a.c_str(), b.c_str()) == 0 ? 0 : ErrorFromErrno(errno);
}

uint16_t LinkFile(const char* existing, const char* name) {
    std::string a = HostPath(existing), b = HostPath(name);
    if (!ExistsOnHost(a)) return ErrFileNotFound;
    if (ExistsOnHost(b)) return ErrAccessDenied;
    if (StepFails(FileStep::Link)) return ErrWriteFault;
    if (link(a.c_str(), b.c_str()) == 0) return 0;
    // No hard links here: a complete copy, flushed, does the same for a backup.
    int in = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ErrorFromErrno(errno);
    int out = open(b.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return ErrorFromErrno(errno);
    }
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
    if (!ok) unlink(b.c_str());
    return ok ? 0 : ErrWriteFault;
}

uint16_t RenameReplacing(const char* from, const char* to) {
    std::string a = HostPath(from), b = HostPath(to);
    if (!ExistsOnHost(a)) return ErrFileNotFound;
    if (ExistsOnHost(b) && ReadOnlyOnHost(b)) return ErrAccessDenied;
    if (StepFails(FileStep::Rename)) return ErrWriteFault;
    if (rename(a.c_str(), b.c_str()) != 0) return ErrorFromErrno(errno);
    // The directory entry itself must reach the disk for the new file to last.
    if (StepFails(FileStep::DirectoryFlush)) return ErrWriteFault;
    std::string dir = ".";
    if (size_t slash = b.rfind('/'); slash != std::string::npos)
        dir = slash == 0 ? "/" : b.substr(0, slash);
    int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return ErrWriteFault;
    // A file system that cannot flush a directory at all says so with EINVAL: nothing
    // more can be done there, and that is no failure of this save.
    const bool flushed = FlushFd(d) == 0 || errno == EINVAL || errno == ENOTSUP;
    close(d);
    return flushed ? 0 : ErrWriteFault;
}

uint16_t LockFile(uint16_t h, uint32_t waitMs) {
    int fd = FdOf(h);
    if (fd < 0) return ErrBadHandle;
    const uint64_t until = clock::NowNs() + uint64_t(waitMs) * 1000000u;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return ErrInvalidFunction;
        if (clock::NowNs() >= until) return ErrLockViolation;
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
    std::string path = HostPath(name);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ErrorFromErrno(errno);
    uint16_t a = S_ISDIR(st.st_mode)   ? AttrDirectory
                 : S_ISREG(st.st_mode) ? AttrArchive
                                       : AttrDevice;
    if (!(st.st_mode & S_IWUSR)) a |= AttrReadOnly;
    if (attributes) *attributes = a;
    return 0;
}

uint16_t SetAttributes(const char* name, uint16_t attributes) {
    std::string path = HostPath(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return ErrAccessDenied;
    mode_t mode = st.st_mode & 07777;
    mode =
        (attributes & AttrReadOnly) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    return chmod(path.c_str(), mode) == 0 ? 0 : ErrorFromErrno(errno);
}

std::string TrueName(const char* name) {
    namespace fs = std::filesystem;
    fs::path p = HostPath(name);
    // As the kernel does, give up after 40 links: a loop stays a link, which nothing
    // opens or replaces.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(fs::absolute(p, ec).parent_path(), ec);
    if (ec) return fs::absolute(p, ec).string();
    return (dir / p.filename()).string();
}

}  // namespace platform::dos
