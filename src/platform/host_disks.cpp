#include "platform/host_disks.h"

#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/host_files.h"
#include "platform/machine.h"

namespace platform::host {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<uint8_t, FreeDeleter>;
constexpr size_t ProbeBytes = 4096;  // one block of any logical sector size up to 4 KB

AlignedBuffer Aligned(size_t bytes) {
    return AlignedBuffer(static_cast<uint8_t*>(std::aligned_alloc(4096, bytes)));
}

// Opens read-only with direct I/O and reads the first block: what the fixed disk model
// will do with it.
bool ReadsDirectly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && (S_ISBLK(st.st_mode) || S_ISREG(st.st_mode));
    if (ok) {
        AlignedBuffer buffer = Aligned(ProbeBytes);
        ok = buffer && pread(fd, buffer.get(), ProbeBytes, 0) > 0;
    }
    ::close(fd);
    return ok;
}

// A stream of bytes no file system or device can compress or share (xorshift64*).
void FillRandom(uint8_t* p, size_t n, uint64_t& state) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const uint64_t v = state * 0x2545F4914F6CDD1Dull;
        std::memcpy(p + i, &v, 8);
    }
}

bool WriteImage(const std::string& path, uint64_t bytes) {
    // A name of our own that cannot exist yet: nothing but a new regular file is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    constexpr size_t Chunk = 1 << 20;
    std::unique_ptr<uint8_t[]> chunk(new uint8_t[Chunk]());
    uint64_t state = 0x9E3779B97F4A7C15ull;
    bool ok = true;
    for (uint64_t done = 0; ok && done < bytes;) {
        const size_t n = size_t(std::min<uint64_t>(Chunk, bytes - done));
        FillRandom(chunk.get(), n, state);
        size_t written = 0;
        while (ok && written < n) {
            const ssize_t w = ::write(fd, chunk.get() + written, n - written);
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) written += size_t(w);
        }
        done += n;
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool IsFinishedImage(const std::string& path, uint64_t bytes) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes &&
           uint64_t(st.st_blocks) * 512 >= bytes;
}

// Is `dir` the mount point `mount` or below it?
bool Below(const std::string& dir, const std::string& mount) {
    if (mount == "/") return true;
    return dir == mount || StartsWith(dir, (mount + "/").c_str());
}

// What makes a device the same device under two names: its device number when the
// name leads to a block device, else the name itself.
std::string DeviceIdentity(const std::string& fsname) {
    struct stat st {};
    if (stat(fsname.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return fsname;
    std::string id("#");
    id += std::to_string(st.st_rdev);
    return id;
}

}  // namespace

std::vector<std::string> ListWholeDisks(const std::string& sysBlockDir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sysBlockDir, ec)) {
        const std::string name = e.path().filename().string();
        if (StartsWith(name, "loop") || StartsWith(name, "ram") || StartsWith(name, "zram"))
            continue;
        const fs::path real = fs::canonical(e.path(), ec);
        if (!ec && real.string().find("/devices/virtual/") != std::string::npos) continue;
        if (fs::exists(e.path() / "partition", ec)) continue;
        if (ReadFirstLine(e.path() / "removable") == "1") continue;
        const std::string size = ReadFirstLine(e.path() / "size");
        if (size.empty() || size.find_first_not_of('0') == std::string::npos ||
            size.find_first_not_of("0123456789") != std::string::npos)
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ReadableDisks(const std::vector<std::string>& names,
                                       const std::string& devDir, size_t limit) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (paths.size() >= limit) break;
        const std::string path = (fs::path(devDir) / name).string();
        if (ReadsDirectly(path)) paths.push_back(path);
    }
    return paths;
}

std::string CacheDirectory(const char* xdgCacheHome, const char* home) {
    // The XDG rule: a relative path there is to be ignored.
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return (fs::path(xdgCacheHome) / "zemtova").string();
    if (home && home[0]) return (fs::path(home) / ".cache" / "zemtova").string();
    return "";
}

std::string EnsureTestImage(const std::string& dir, uint64_t bytes) {
    if (dir.empty()) return "";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string path = (fs::path(dir) / TestImageName).string();
    if (!IsFinishedImage(path, bytes)) {
        const std::string temporary = path + ".new." + std::to_string(getpid());
        if (!WriteImage(temporary, bytes) || ::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return "";
        }
    }
    // A cache on a RAM file system is no disk: it must take direct reads.
    return ReadsDirectly(path) ? path : "";
}

std::vector<std::string> LogicalDriveDirectories(const std::string& mountTable,
                                                 const std::string& currentDir) {
    struct Mount {
        std::string device, dir;
    };
    std::vector<Mount> mounts;
    if (FILE* f = setmntent(mountTable.c_str(), "r")) {
        while (const mntent* m = getmntent(f)) mounts.push_back({m->mnt_fsname, m->mnt_dir});
        endmntent(f);
    }
    // C: is where the program runs: the mount that holds the current directory (the
    // last of equal depth, as a later mount hides an earlier one).
    std::string currentDevice;
    size_t depth = 0;
    for (const Mount& m : mounts) {
        if (Below(currentDir, m.dir) && m.dir.size() >= depth) {
            depth = m.dir.size();
            currentDevice = DeviceIdentity(m.device);
        }
    }
    std::vector<std::string> dirs{currentDir};
    std::vector<std::string> seen{currentDevice};
    for (const Mount& m : mounts) {
        // Local disks only: no network, memory or kernel file systems, and no loop
        // images, whose bytes lie on a drive already listed.
        if (!StartsWith(m.device, "/dev/") || StartsWith(m.device, "/dev/loop")) continue;
        const std::string id = DeviceIdentity(m.device);
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        dirs.push_back(m.dir);
    }
    // Drive letters end at Z:.
    if (dirs.size() > 24) dirs.resize(24);
    return dirs;
}

void AddDiskFacts(MachineConfig* c) {
    std::vector<std::string> disks = ReadableDisks(ListWholeDisks("/sys/block"), "/dev", 2);
    if (disks.empty()) {
        const std::string image = EnsureTestImage(
            CacheDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), TestImageBytes);
        if (!image.empty()) disks.push_back(image);
    }
    c->disks.fixed.clear();
    for (const std::string& path : disks) c->disks.fixed.push_back(FixedDiskConfig{path});
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    c->disks.logical.clear();
    if (!ec)
        for (const std::string& dir : LogicalDriveDirectories("/proc/self/mounts", cwd))
            c->disks.logical.push_back(LogicalDriveConfig{dir});
    // A modern machine keeps no drive types in its CMOS, and it has no diskette drive
    // the model could show.
    c->cmos.fixedDiskTypes = 0;
    c->cmos.fixedDiskExtTypes[0] = c->cmos.fixedDiskExtTypes[1] = 0;
    c->cmos.disketteTypes = 0;
}

}  // namespace platform::host
