// What the host offers as disks and drives, read from a /sys, a /dev and a mount table
// made by the test; and the test image in a cache directory of its own.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/boot/boot.h"
#include "platform/dos/dos_disk.h"
#include "platform/host/host_disks.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace fs = std::filesystem;
namespace host = platform::host;

namespace {

void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// One block device of a fake /sys: its directory under devices/, linked from block/.
void BlockDevice(const fs::path& sys, const std::string& where, const std::string& name,
                 const std::string& size, const std::string& removable = "0") {
    const fs::path dir = sys / "devices" / where / name;
    Put(dir / "size", size + "\n");
    Put(dir / "removable", removable + "\n");
    Put(dir / "queue" / "logical_block_size", "512\n");
    fs::create_directories(sys / "block");
    fs::create_directory_symlink(fs::path("..") / "devices" / where / name, sys / "block" / name);
}

TEST(HostDisks, OnlyWholeFixedDisksCount) {
    tmach::Boot();
    const fs::path sys = tmach::TempDir() + "/sys";
    BlockDevice(sys, "pci0000:00/virtio1/block", "vda", "536870912");
    BlockDevice(sys, "pci0000:00/nvme/nvme0", "nvme0n1", "1000215216");
    BlockDevice(sys, "pci0000:00/ata1/host0", "sr0", "2097151", "1");  // a CD: removable
    BlockDevice(sys, "pci0000:00/ata2/host1", "sdb", "0");             // a card reader, empty
    BlockDevice(sys, "virtual/block", "loop0", "2048");
    BlockDevice(sys, "virtual/block", "zram0", "8388608");
    BlockDevice(sys, "virtual/block", "dm-0", "409600");
    BlockDevice(sys, "platform/brd", "ram0", "8192");
    EXPECT_EQ(host::ListWholeDisks((sys / "block").string()),
              (std::vector<std::string>{"nvme0n1", "vda"}));
    EXPECT_TRUE(host::ListWholeDisks(tmach::TempDir() + "/nothing").empty());
}

TEST(HostDisks, DisksThatCannotBeReadDirectlyAreLeftOut) {
    tmach::Boot();
    const fs::path dev = tmach::TempDir() + "/dev";
    fs::create_directories(dev);
    Put(dev / "vda", std::string(8192, 'd'));  // stands for a device that opens
    Put(dev / "vdb", "");                      // opens, but has no first block
    Put(dev / "vdd", std::string(8192, 'd'));
    Put(dev / "vde", std::string(8192, 'd'));
    fs::create_directories(dev / "vdf");  // neither a disk nor a file
    const std::vector<std::string> names{"vdb", "vdc", "vdf", "vda", "vdd", "vde"};
    EXPECT_EQ(host::ReadableDisks(names, dev.string(), 2),
              (std::vector<std::string>{(dev / "vda").string(), (dev / "vdd").string()}));
}

TEST(HostDisks, CacheDirectory) {
    EXPECT_EQ(host::CacheDirectory("/x/cache", "/home/u"), "/x/cache/zemtova");
    EXPECT_EQ(host::CacheDirectory("relative", "/home/u"), "/home/u/.cache/zemtova");
    EXPECT_EQ(host::CacheDirectory("", "/home/u"), "/home/u/.cache/zemtova");
    EXPECT_EQ(host::CacheDirectory(nullptr, nullptr), "");
    EXPECT_EQ(host::CacheDirectory(nullptr, ""), "");
    // A relative HOME is ignored as a relative XDG_CACHE_HOME is.
    EXPECT_EQ(host::CacheDirectory(nullptr, "relative"), "");
    EXPECT_EQ(host::CacheDirectory("relative", "home"), "");
}

// The places tried for the test image: none above a home that does not exist, none
// below the current directory; where there is none, why.
TEST(HostDisks, TestImagePlacesStayWithinAnExistingHome) {
    tmach::Boot();
    const std::string base = tmach::TempDir();
    const std::string home = base + "/home", gone = base + "/gone";
    fs::create_directories(home);
    const std::string none =
        "the test image has no place, as neither XDG_CACHE_HOME nor HOME names a folder";
    const struct {
        const char *xdg, *home;
        std::vector<std::string> places;
        std::string why;
    } cases[] = {
        {"/x/cache", home.c_str(), {"/x/cache/zemtova", home + "/.cache/zemtova"}, ""},
        {nullptr, home.c_str(), {home + "/.cache/zemtova"}, ""},
        {"relative", home.c_str(), {home + "/.cache/zemtova"}, ""},
        {"/x/cache", gone.c_str(), {"/x/cache/zemtova"}, ""},
        {nullptr,
         gone.c_str(),
         {},
         "the test image has no place: HOME (" + gone + ") is no directory, none is made for it"},
        {nullptr,
         "relative",
         {},
         "the test image has no place: HOME (relative) is relative, so ignored"},
        {"cache",
         "home",
         {},
         "the test image has no place: XDG_CACHE_HOME (cache) is relative, so ignored, and HOME "
         "(home) is relative, so ignored"},
        {nullptr, nullptr, {}, none},
        {"", "", {}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-"));
        std::string why = "x";
        EXPECT_EQ(host::TestImagePlaces(c.xdg, c.home, &why), c.places);
        EXPECT_EQ(why, c.why);
    }
    EXPECT_FALSE(fs::exists(gone));
}

// A directory for test images that lies on a disk: the test's own, unless the system
// keeps its temporary files in memory, where the build directory serves (and the
// directory goes again at the end of the test). Empty when there is none.
struct DiskDir {
    std::string path, own;
    DiskDir() {
        if (host::MemoryFileSystem(tmach::TempDir()).empty()) {
            path = tmach::TempDir();
            return;
        }
        own = (fs::path(ZEMTOVA_RUN_DIR).parent_path() / "test-images" /
               fs::path(tmach::TempDir()).filename())
                  .string();
        fs::create_directories(own);
        if (host::MemoryFileSystem(own).empty()) path = own;
    }
    ~DiskDir() {
        std::error_code ec;
        if (!own.empty()) fs::remove_all(own, ec);
    }
};

// Runs `body` in a child process with a mount namespace of its own, so that what it
// mounts goes with it; its exit status, 77 when it could not mount.
int InMountNamespace(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A mount table of one line for the file system that holds `dir`, of the given type,
// source and options.
std::string MountInfoFor(const std::string& dir, const std::string& type, const std::string& source,
                         const std::string& options) {
    struct stat st {};
    EXPECT_EQ(stat(dir.c_str(), &st), 0);
    const std::string path = tmach::TempDir() + "/mountinfo-" + type + "-" + std::to_string(rand());
    std::ofstream(path) << "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                        << "36 21 " << major(st.st_dev) << ":" << minor(st.st_dev)
                        << " / /somewhere rw,relatime shared:2 - " << type << " " << source << " "
                        << options << "\n";
    return path;
}

// What keeps a directory in memory, from the file system's type and from the mount
// table: a RAM disk's device, an overlay whose writes go to memory.
TEST(HostDisks, MemoryFileSystemsAreKnown) {
    tmach::Boot();
    const DiskDir disk;
    const std::string& dir = disk.path;
    if (dir.empty()) GTEST_SKIP() << "no directory on a disk";
    fs::create_directories(dir + "/upper");
    const struct {
        const char* type;
        const char* source;
        std::string options;
        const char* memory;
    } cases[] = {
        {"ext4", "/dev/sda1", "rw", ""},
        {"ext4", "/dev/zram0", "rw", "the RAM disk zram0"},
        {"ext2", "/dev/ram1", "rw", "the RAM disk ram1"},
        {"ext4", "/dev/ramdisk", "rw", ""},
        {"tmpfs", "tmpfs", "rw,size=1024k", "tmpfs"},
        {"ramfs", "none", "rw", "ramfs"},
        {"overlay", "overlay", "rw,lowerdir=/l,upperdir=" + dir + "/upper,workdir=/w", ""},
        // An upper directory this process cannot see (another mount namespace's).
        {"overlay", "overlay", "rw,lowerdir=/l,upperdir=/no/such/upper,workdir=/w", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.source);
        EXPECT_EQ(host::MemoryFileSystem(dir, MountInfoFor(dir, c.type, c.source, c.options)),
                  c.memory);
    }
    EXPECT_EQ(host::MemoryFileSystem(dir, tmach::TempDir() + "/no-mountinfo"), "");

    // On a real tmpfs, and an overlay whose upper directory is on one.
    const int status = InMountNamespace([&] {
        const std::string memory = dir + "/memory";
        fs::create_directories(memory);
        if (mount("zemtova-test", memory.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
        bool ok = host::MemoryFileSystem(memory) == "tmpfs";
        ok = ok && host::MemoryFileSystem(
                       dir, MountInfoFor(dir, "overlay", "overlay",
                                         "rw,lowerdir=/l,upperdir=" + memory + ",workdir=/w")) ==
                       "overlay on tmpfs";
        std::string why;
        ok = ok && host::EnsureTestImage(memory + "/cache/zemtova", 1 << 20, &why).empty();
        ok = ok &&
             why == memory + "/cache/zemtova is in memory (tmpfs), no place for the test image";
        ok = ok && !fs::exists(memory + "/cache");  // nothing made there
        return ok ? 0 : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(status, 0);
}

TEST(HostDisks, TestImageIsMadeOnceOfRealDataAndThenOnlyRead) {
    tmach::Boot();
    const DiskDir disk;
    const std::string& base = disk.path;
    if (base.empty()) GTEST_SKIP() << "no directory on a disk";
    const std::string dir = base + "/cache/zemtova";
    constexpr uint64_t Bytes = 3 << 20;
    const std::string path = host::EnsureTestImage(dir, Bytes);
    ASSERT_EQ(path, dir + "/" + host::TestImageName);
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    EXPECT_EQ(uint64_t(first.st_size), Bytes);
    EXPECT_GE(uint64_t(first.st_blocks) * 512, Bytes);  // no holes
    // Data a device must deliver: no two of these sectors alike.
    std::ifstream in(path, std::ios::binary);
    std::set<std::string> sectors;
    std::string sector(512, 0);
    for (int i = 0; i < 64 && in.read(sector.data(), 512); ++i) sectors.insert(sector);
    EXPECT_EQ(sectors.size(), 64u);
    // Found again as it is: not written a second time.
    EXPECT_EQ(host::EnsureTestImage(dir, Bytes), path);
    struct stat again {};
    ASSERT_EQ(stat(path.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino);
    EXPECT_EQ(again.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    // One of another size (a half-written one, an older program's) is made anew.
    fs::resize_file(path, 4096);
    EXPECT_EQ(host::EnsureTestImage(dir, Bytes), path);
    EXPECT_EQ(fs::file_size(path), Bytes);
    EXPECT_EQ(fs::directory_iterator(dir)->path(), fs::path(path));  // no leftovers
}

// Where no image can be made, the reason names the place it would go.
TEST(HostDisks, NoTestImageSaysWhy) {
    tmach::Boot();
    const DiskDir disk;
    const std::string& base = disk.path;
    if (base.empty()) GTEST_SKIP() << "no directory on a disk";
    std::ofstream(base + "/plain") << "a file where a directory should be";
    fs::create_directories(base + "/cache");
    std::ofstream(base + "/cache/zemtova") << "a file where the program's folder should be";
    fs::create_directories(base + "/taken/" + host::TestImageName);
    const struct {
        std::string dir;
        std::string why;
    } cases[] = {
        {"", "the test image has no place, as neither XDG_CACHE_HOME nor HOME names a folder"},
        {base + "/plain/zemtova",
         "the test image cannot be made in " + base + "/plain/zemtova (Not a directory)"},
        {base + "/cache/zemtova",
         "the test image cannot be made in " + base + "/cache/zemtova (Not a directory)"},
        {base + "/taken", "the test image cannot be made in " + base + "/taken (" +
                              host::TestImageName + " is taken by another kind of file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        std::string why;
        EXPECT_EQ(host::EnsureTestImage(c.dir, 1 << 20, &why), "");
        EXPECT_EQ(why, c.why);
    }
    EXPECT_TRUE(fs::is_directory(base + "/taken/" + host::TestImageName));  // left alone

    // No room: a disk that takes no more than 64 KB of a file (as a full one takes
    // nothing). What was written is gone again.
    const std::string full = base + "/full";
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const bool none = host::EnsureTestImage(full, 1 << 20, &why).empty();
        _exit(none && why == "the test image cannot be made in " + full + " (File too large)" ? 0
                                                                                              : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_empty(full));

    // A read-only file system.
    const std::string readOnly = base + "/read-only";
    fs::create_directories(readOnly);
    status = InMountNamespace([&] {
        if (mount(readOnly.c_str(), readOnly.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, readOnly.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0)
            return 77;
        std::string why;
        const bool none = host::EnsureTestImage(readOnly + "/zemtova", 1 << 20, &why).empty();
        return none && why == "the test image cannot be made in " + readOnly +
                                  "/zemtova (Read-only file system)"
                   ? 0
                   : 1;
    });
    if (status == 77) GTEST_SKIP() << "cannot mount a read-only file system here";
    EXPECT_EQ(status, 0);
}

// Programs starting together share one image, made once: the image's name only ever
// shows a complete one, one of them writes it, and nothing else is left in the folder.
// Neither a leftover of an earlier run nor a run killed while writing stands in the way
// or leaves anything.
TEST(HostDisks, TestImageAppearsOnlyWhole) {
    tmach::Boot();
    const DiskDir disk;
    const std::string& base = disk.path;
    if (base.empty()) GTEST_SKIP() << "no directory on a disk";
    const std::string dir = base + "/zemtova";
    const std::string path = dir + "/" + host::TestImageName;
    constexpr uint64_t Bytes = 16 << 20;
    // What an earlier version left when killed, under the number each maker has now.
    fs::create_directories(dir);
    std::vector<std::string> leftovers;

    std::vector<pid_t> makers;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream(path + ".new." + std::to_string(getpid())) << "half an image";
            if (host::EnsureTestImage(dir, Bytes) != path) _exit(1);
            // 0: it found the image made; 3: it wrote it.
            std::ifstream io("/proc/self/io");
            std::string key;
            uint64_t value = 0, written = 0;
            while (io >> key >> value)
                if (key == "wchar:") written = value;
            _exit(written >= Bytes ? 3 : 0);
        }
        makers.push_back(pid);
        leftovers.push_back(path + ".new." + std::to_string(pid));
    }
    bool whole = true;
    int writers = 0;
    for (int done = 0; done < int(makers.size());) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        if (!ec && size != Bytes) whole = false;
        done = 0;
        for (pid_t& pid : makers) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) &&
                            (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3));
                writers += WIFEXITED(status) && WEXITSTATUS(status) == 3;
                pid = -1;
            }
            done += pid < 0;
        }
    }
    EXPECT_TRUE(whole) << "the image showed under its name before it was complete";
    EXPECT_EQ(writers, 1) << "the image was not made once";
    EXPECT_EQ(fs::file_size(path), Bytes);
    EXPECT_EQ(host::EnsureTestImage(dir, Bytes), path);  // the one that was written

    for (const std::string& leftover : leftovers) EXPECT_TRUE(fs::remove(leftover));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Killed while it writes a new one: nothing of it remains.
    fs::remove(path);
    const pid_t writer = fork();
    if (writer == 0) _exit(host::EnsureTestImage(dir, 256 << 20).empty());
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::ifstream io("/proc/" + std::to_string(writer) + "/io");
        std::string key;
        uint64_t value = 0, written = 0;
        while (io >> key >> value)
            if (key == "wchar:") written = value;
        if (written >= (8u << 20) ||
            std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the image was written before it could be killed";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST(HostDisks, LogicalDrivesFromTheMountTable) {
    tmach::Boot();
    tmach::WriteFile("mounts",
                     "/dev/sda2 / ext4 rw,relatime 0 0\n"
                     "proc /proc proc rw 0 0\n"
                     "tmpfs /dev/shm tmpfs rw 0 0\n"
                     "/dev/sdb1 /data ext4 rw 0 0\n"
                     "/dev/sda2 /srv/bound ext4 rw 0 0\n"  // the same device again
                     "/dev/loop0 /snap/tool/1 squashfs ro 0 0\n"
                     "server:/export /net nfs rw 0 0\n"
                     "/dev/sdc1 /media/usb vfat rw 0 0\n"
                     "/dev/sdb1 /data/again ext4 rw 0 0\n"
                     "/dev/sda1 /boot/efi vfat rw 0 0\n");
    const std::string table = tmach::TempDir() + "/mounts";
    EXPECT_EQ(host::LogicalDriveDirectories(table, "/home/user/bench"),
              (std::vector<std::string>{"/home/user/bench", "/data", "/media/usb", "/boot/efi"}));
    // Running on the second disk: it is C:, the first one comes next.
    EXPECT_EQ(host::LogicalDriveDirectories(table, "/data/work"),
              (std::vector<std::string>{"/data/work", "/", "/media/usb", "/boot/efi"}));
    // The deepest mount holding the directory is its file system.
    EXPECT_EQ(host::LogicalDriveDirectories(table, "/boot/efi/x"),
              (std::vector<std::string>{"/boot/efi/x", "/", "/data", "/media/usb"}));
    EXPECT_EQ(host::LogicalDriveDirectories(table + ".none", "/here"),
              (std::vector<std::string>{"/here"}));
}

// DOS's figures for large drives stay within 16 bits: at most 64 sectors of 512 bytes
// a cluster and 65,535 clusters.
TEST(HostDisks, DriveFiguresAsDosReportsThem) {
    struct Case {
        uint64_t total, available;
        uint16_t sectorsPerCluster, totalClusters, freeClusters;
    } cases[] = {
        {10ull << 20, 4ull << 20, 1, 20480, 8192},
        {(32ull << 20) - 512, 0, 1, 65535, 0},
        {32ull << 20, 0, 2, 32768, 0},  // 65,536 sectors: one too many for clusters of one
        {1ull << 30, 1ull << 29, 64, 32768, 16384},
        {256ull << 30, 100ull << 30, 64, 65535, 65535},  // about 2 GB is the most DOS shows
        {4ull << 20, 8ull << 20, 1, 8192, 8192},         // never more free than there is
    };
    for (const Case& k : cases) {
        const platform::dos::DiskSpace s = platform::dos::FiguresForSize(k.total, k.available);
        EXPECT_EQ(s.bytesPerSector, 512);
        EXPECT_EQ(s.sectorsPerCluster, k.sectorsPerCluster) << k.total;
        EXPECT_EQ(s.totalClusters, k.totalClusters) << k.total;
        EXPECT_EQ(s.freeClusters, k.freeClusters) << k.total;
    }
}

TEST(HostDisks, FreeSpaceForEachDosDrive) {
    auto c = tmach::TestConfig();
    tmach::Boot(c);
    c.disks.logical = {{tmach::TempDir()}, {"", 4, 512, 8000, 1000}, {tmach::TempDir() + "/gone"}};
    platform::Boot(c);
    const platform::dos::DiskSpace current = platform::dos::GetFreeSpace(0);
    const platform::dos::DiskSpace c3 = platform::dos::GetFreeSpace(3);
    EXPECT_EQ(current.bytesPerSector, 512);
    EXPECT_EQ(current.sectorsPerCluster, c3.sectorsPerCluster);
    EXPECT_GT(c3.totalClusters, 0);
    const platform::dos::DiskSpace d = platform::dos::GetFreeSpace(4);
    EXPECT_EQ(d.sectorsPerCluster, 4);
    EXPECT_EQ(d.totalClusters, 8000);
    EXPECT_EQ(d.freeClusters, 1000);
    for (uint8_t invalid : {1, 2, 5, 6, 26})
        EXPECT_EQ(platform::dos::GetFreeSpace(invalid).sectorsPerCluster, 0xFFFF) << int(invalid);
}

}  // namespace
