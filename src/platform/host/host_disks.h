#pragma once
// What the host offers as fixed disks and DOS drives, gathered once into the machine
// config. Every reader takes its paths, so tests can hand it a /sys, a /dev and a mount
// table of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct MachineConfig;
namespace host {

// Whole disks in <sysBlock> (the layout of /sys/block): not partitions, not loop, ram,
// zram or other virtual devices, not removable media, and with a size.
std::vector<std::string> ListWholeDisks(const std::string& sysBlockDir);

// <devDir>/<name> for each of those disks that opens read-only with direct I/O and
// reads its first block (as root, or in the disk group), at most `limit` of them.
std::vector<std::string> ReadableDisks(const std::vector<std::string>& names,
                                       const std::string& devDir, size_t limit);

// The program's folder in the user's cache directory: $XDG_CACHE_HOME, else
// $HOME/.cache; "" when neither is set. A relative path in either is ignored: the XDG
// rule for XDG_CACHE_HOME, and HOME alike, or the image would land below whatever the
// current directory happens to be.
std::string CacheDirectory(const char* xdgCacheHome, const char* home);

// Where the test image may go, in the order tried: the cache directory, then, where
// XDG_CACHE_HOME named another, the usual one in HOME. A place in HOME only where HOME
// is a directory that exists: nothing is made above a home. Without any place, `why`
// says what each variable gave.
std::vector<std::string> TestImagePlaces(const char* xdgCacheHome, const char* home,
                                         std::string* why);

// `dir` as the user would name it: the home directory at its start as ~.
std::string FolderForUser(const std::string& dir, const char* home);

// The test image a host without a readable disk measures instead.
constexpr const char* TestImageName = "fixed-disk.img";
constexpr uint64_t TestImageBytes = 128ull << 20;

// What keeps the files of `dir` in memory, named for the user ("tmpfs", "ramfs", "the
// RAM disk zram0", "overlay on tmpfs"); "" when they lie on a device, or when it cannot
// be told. The file system type first, then the mount that holds `dir` in `mountInfo`
// (the layout of /proc/self/mountinfo): its type, its device, and for an overlay the
// file system of its upper directory, where the writes go, if that is reachable here.
std::string MemoryFileSystem(const std::string& dir,
                             const std::string& mountInfo = "/proc/self/mountinfo");

// <dir>/fixed-disk.img of exactly `bytes` real bytes (pseudo-random data, no holes: a
// hole is answered without the device), created on first use and afterwards only read;
// the path, or "" when it cannot be made, lies in memory or cannot be read with direct
// I/O, and then `why` says so, naming the place. The image appears under its name only
// whole: it is written unnamed (or under a name of its own) and then moved there, so a
// program starting meanwhile never reads half of one, and one killed while writing
// leaves nothing behind.
std::string EnsureTestImage(const std::string& dir, uint64_t bytes, std::string* why = nullptr,
                            const std::string& mountInfo = "/proc/self/mountinfo");

// The directories of the DOS drives: C: the file system of `currentDir`, then, in the
// order of the mount table, each other mounted file system on a block device (not a
// loop image of a file), each device once.
std::vector<std::string> LogicalDriveDirectories(const std::string& mountTable,
                                                 const std::string& currentDir);

// Fixed disks (whole disks, else the test image in the first of TestImagePlaces that
// works), DOS drives, CMOS types of this host; without a disk, why there is none.
void AddDiskFacts(MachineConfig* config);

}  // namespace host
}  // namespace platform
