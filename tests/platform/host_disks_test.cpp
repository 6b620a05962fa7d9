// What the host offers as disks and drives, read from a /sys, a /dev and a mount table
// made by the test; and the test image in a cache directory of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/dos_disk.h"
#include "platform/host_disks.h"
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
}

TEST(HostDisks, TestImageIsMadeOnceOfRealDataAndThenOnlyRead) {
    tmach::Boot();
    const std::string dir = tmach::TempDir() + "/cache/zemtova";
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

TEST(HostDisks, NoCacheDirectoryNoImage) {
    tmach::Boot();
    tmach::WriteFile("plain", "a file where a directory should be");
    EXPECT_EQ(host::EnsureTestImage(tmach::TempDir() + "/plain/zemtova", 1 << 20), "");
    EXPECT_EQ(host::EnsureTestImage("", 1 << 20), "");
    // Where the image's name is taken by a directory, nothing is put there.
    fs::create_directories(tmach::TempDir() + "/taken/" + host::TestImageName);
    EXPECT_EQ(host::EnsureTestImage(tmach::TempDir() + "/taken", 1 << 20), "");
    EXPECT_TRUE(fs::is_directory(tmach::TempDir() + "/taken/" + host::TestImageName));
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
