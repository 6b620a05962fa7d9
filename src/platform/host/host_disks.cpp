#include "platform/host/host_disks.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <mntent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/board/machine.h"
#include "platform/host/host_files.h"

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

// Writes `bytes` of the image to fd and flushes them to the device; false with errno set.
bool WriteImageData(int fd, uint64_t bytes) {
    constexpr size_t Chunk = 1 << 20;
    std::unique_ptr<uint8_t[]> chunk(new uint8_t[Chunk]());
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = size_t(std::min<uint64_t>(Chunk, bytes - done));
        FillRandom(chunk.get(), n, state);
        size_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(fd, chunk.get() + written, n - written);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                return false;
            }
            written += size_t(w);
        }
        done += n;
    }
    return fsync(fd) == 0;
}

// A new name beside `path` that nothing has yet, taken by linking fd's file there.
bool LinkUnderNewName(int fd, const std::string& path, std::string* name) {
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned n = 0; n < 1000; ++n) {
        *name = path + ".new." + std::to_string(getpid()) + "." + std::to_string(n);
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// The image written and put in place under `path`; false with errno set. Written as a
// file without a name where the file system has them (nothing is left of it when the
// program is killed meanwhile), else under a name no one else uses; either way it only
// takes its name once complete.
bool WriteImage(const std::string& dir, const std::string& path, uint64_t bytes) {
    std::string temporary;
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        temporary = path + ".new.XXXXXX";
        fd = mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return false;
        fchmod(fd, 0644);
    }
    bool ok = WriteImageData(fd, bytes);
    if (ok && temporary.empty()) ok = LinkUnderNewName(fd, path, &temporary);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok && !temporary.empty()) ::unlink(temporary.c_str());
    errno = error;
    return ok;
}

bool IsFinishedImage(const std::string& path, uint64_t bytes) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes &&
           uint64_t(st.st_blocks) * 512 >= bytes;
}

// The nearest of `dir` and the directories above it that exists.
std::string ExistingAncestor(const std::string& dir) {
    fs::path p = fs::path(dir).lexically_normal();
    std::error_code ec;
    while (!p.empty() && !fs::exists(p, ec) && p.has_parent_path() && p.parent_path() != p)
        p = p.parent_path();
    return p.string();
}

// The name of a file system type whose files are kept in memory; "" for any other.
std::string MemoryType(long type) {
    if (type == TMPFS_MAGIC) return "tmpfs";
    if (type == RAMFS_MAGIC) return "ramfs";
    return "";
}

std::string MemoryTypeOf(const std::string& path) {
    struct statfs s {};
    return statfs(path.c_str(), &s) == 0 ? MemoryType(long(s.f_type)) : "";
}

// A field of the mount table with its octal escapes (\\040 for a blank) undone.
std::string Unescaped(const std::string& field) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The kernel's RAM disks (ram0, ...) and compressed RAM (zram0, ...).
bool IsRamDiskName(const std::string& name) {
    for (const char* prefix : {"zram", "ram"}) {
        const size_t n = std::strlen(prefix);
        if (name.size() > n && name.compare(0, n, prefix) == 0 &&
            name.find_first_not_of("0123456789", n) == std::string::npos)
            return true;
    }
    return false;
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
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return (fs::path(xdgCacheHome) / "zemtova").string();
    if (home && home[0] == '/') return (fs::path(home) / ".cache" / "zemtova").string();
    return "";
}

std::vector<std::string> TestImagePlaces(const char* xdgCacheHome, const char* home,
                                         std::string* why) {
    why->clear();
    std::vector<std::string> places;
    const std::string inCache = CacheDirectory(xdgCacheHome, home);
    const std::string inHome = CacheDirectory(nullptr, home);
    std::error_code ec;
    const bool homeThere = !inHome.empty() && fs::is_directory(home, ec);
    if (!inCache.empty() && (inCache != inHome || homeThere)) places.push_back(inCache);
    if (homeThere && inHome != inCache) places.push_back(inHome);
    if (!places.empty()) return places;
    std::string said;
    const auto say = [&](const char* name, const char* value, const char* what) {
        said += std::string(said.empty() ? "" : ", and ") + name + " (" + value + ") " + what;
    };
    if (xdgCacheHome && xdgCacheHome[0] && xdgCacheHome[0] != '/')
        say("XDG_CACHE_HOME", xdgCacheHome, "is relative, so ignored");
    if (home && home[0] && home[0] != '/') say("HOME", home, "is relative, so ignored");
    if (!inHome.empty() && !homeThere) say("HOME", home, "is no directory, none is made for it");
    *why = said.empty()
               ? "the test image has no place, as neither XDG_CACHE_HOME nor HOME names a folder"
               : "the test image has no place: " + said;
    return places;
}

std::string FolderForUser(const std::string& dir, const char* home) {
    std::string h = home ? home : "";
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (h.empty() || h == "/" || dir.compare(0, h.size(), h) != 0) return dir;
    if (dir.size() == h.size()) return "~";
    return dir[h.size()] == '/' ? "~" + dir.substr(h.size()) : dir;
}

std::string MemoryFileSystem(const std::string& dir, const std::string& mountInfo) {
    const std::string type = MemoryTypeOf(dir);
    if (!type.empty()) return type;
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return "";
    const std::string device =
        std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    std::ifstream table(mountInfo);
    std::string line;
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    while (std::getline(table, line)) {
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string w; in >> w;) f.push_back(w);
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 3 || f[2] != device || f.end() - dash < 4) continue;
        const std::string fsType = dash[1], source = Unescaped(dash[2]), options = dash[3];
        if (fsType == "tmpfs" || fsType == "ramfs") return fsType;
        const std::string name = fs::path(source).filename().string();
        if (StartsWith(source, "/dev/") && IsRamDiskName(name)) return "the RAM disk " + name;
        if (fsType == "overlay") {
            std::istringstream opts(options);
            for (std::string o; std::getline(opts, o, ',');) {
                if (!StartsWith(o, "upperdir=")) continue;
                const std::string upper = MemoryTypeOf(Unescaped(o.substr(9)));
                if (!upper.empty()) return "overlay on " + upper;
            }
        }
        return "";
    }
    return "";
}

std::string EnsureTestImage(const std::string& dir, uint64_t bytes, std::string* why,
                            const std::string& mountInfo) {
    std::string unused;
    if (!why) why = &unused;
    why->clear();
    if (dir.empty()) {
        *why = "the test image has no place, as neither XDG_CACHE_HOME nor HOME names a folder";
        return "";
    }
    // Memory is no disk, whatever it answers to direct reads: a test image there would
    // measure RAM and keep 128 MiB of it taken.
    const std::string memory = MemoryFileSystem(ExistingAncestor(dir), mountInfo);
    if (!memory.empty()) {
        *why = dir + " is in memory (" + memory + "), no place for the test image";
        return "";
    }
    auto cannot = [&](const std::string& reason) {
        *why = "the test image cannot be made in " + dir + " (" + reason + ")";
        return std::string();
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return cannot(ec.message());
    if (!fs::is_directory(dir, ec)) return cannot(std::strerror(ENOTDIR));
    const std::string path = (fs::path(dir) / TestImageName).string();
    if (!IsFinishedImage(path, bytes)) {
        // Copies of the program starting together make the image once: the first writes
        // it while the others wait on the folder's lock, and then find it finished.
        const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
            while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
            }
        std::string refused;
        if (!IsFinishedImage(path, bytes)) {
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                refused = TestImageName + std::string(" is taken by another kind of file");
            else if (!WriteImage(dir, path, bytes))
                refused = std::strerror(errno);
        }
        if (folder >= 0) ::close(folder);
        if (!refused.empty()) return cannot(refused);
    }
    if (!ReadsDirectly(path)) {
        *why = "the test image in " + dir + " cannot be read directly, past the caches";
        return "";
    }
    return path;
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
    c->disks.noDiskReason.clear();
    c->disks.fixed.clear();
    for (const std::string& path : disks) c->disks.fixed.push_back(FixedDiskConfig{path});
    if (disks.empty()) {
        // The place the cache rule gives first; where that fails, the usual one in HOME.
        const char* home = std::getenv("HOME");
        std::string noPlace;
        const std::vector<std::string> places =
            TestImagePlaces(std::getenv("XDG_CACHE_HOME"), home, &noPlace);
        c->disks.noDiskReason = noPlace;
        for (const std::string& place : places) {
            std::string why;
            const std::string image = EnsureTestImage(place, TestImageBytes, &why);
            if (!image.empty()) {
                FixedDiskConfig disk{image};
                disk.testImageFolder = FolderForUser(place, home);
                c->disks.fixed.push_back(disk);
                c->disks.noDiskReason.clear();
                break;
            }
            if (c->disks.noDiskReason.empty()) c->disks.noDiskReason = why;
        }
    }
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
