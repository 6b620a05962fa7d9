// The model's fixed disks: geometry within the BIOS limits, INT 13h 08h, 02h and 0Ch on
// image files whose sectors carry their own numbers.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/run_state.h"
#include "platform/bios/bios_disk.h"
#include "platform/bios/bios_equipment.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/chips/fixed_disk.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace bios = platform::bios;
namespace disk = platform::disk;

namespace {

TEST(FixedDisk, GeometryWithinTheBiosLimits) {
    struct Case {
        uint64_t sectors;
        uint16_t cylinders;
        uint8_t heads, sectorsPerTrack;
    } cases[] = {
        {2048, 32, 1, 63},     // 1 MB
        {64512, 1024, 1, 63},  // 1,024 cylinders of one track: still one head
        {64575, 512, 2, 63},   // a 1,025th track: two heads
        {262144, 520, 8, 63},  // 128 MB, the test image
        {1024ull * 255 * 63, 1024, 255, 63},
        {536870912, 1024, 255, 63},  // 256 GB: 1,024 cylinders spread over it
        {40, 1, 1, 40},              // less than a track
        {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const disk::Geometry g = disk::GeometryForSize(k.sectors);
        EXPECT_EQ(g.cylinders, k.cylinders) << k.sectors;
        EXPECT_EQ(g.heads, k.heads) << k.sectors;
        EXPECT_EQ(g.sectorsPerTrack, k.sectorsPerTrack) << k.sectors;
    }
}

// The disk count of the BIOS data area, of INT 13h 08h and of the machine facts is one.
TEST(FixedDisk, DriveParametersAndCountAgree) {
    platform::FixedDiskConfig big;
    big.cylinders = 520;
    big.heads = 8;
    big.sectorsPerTrack = 63;
    tmach::BootWithDisks(tmach::TestConfig(), {{big, 64}, {{}, 2048}, {{}, 2048}});
    EXPECT_EQ(platform::bda::GetByte(platform::bda::FixedDiskCount), 2);
    EXPECT_EQ(core::MachineFacts().FixedDiskCount, 2);
    const bios::DriveParameters p = bios::GetDriveParameters(0x80);
    EXPECT_FALSE(p.carry);
    EXPECT_EQ(p.drives, 2);
    EXPECT_EQ(p.cx, 0x07BF);  // highest cylinder 519 = 207h: CH 07h, CL 80h | 63
    EXPECT_EQ(p.maxHead, 7);
    const bios::DriveParameters second = bios::GetDriveParameters(0x81);
    EXPECT_EQ(second.cx, bios::PackCylinderSector(31, 63));
    EXPECT_EQ(second.maxHead, 0);
    EXPECT_TRUE(bios::GetDriveParameters(0x82).carry);
    EXPECT_EQ(bios::GetDriveParameters(0x82).drives, 2);
}

uint64_t SectorNumberAt(uint16_t seg, uint16_t off) {
    uint64_t v = 0;
    for (int b = 7; b >= 0; --b) v = (v << 8) | platform::mem::ReadByte(seg, uint16_t(off + b));
    return v;
}

TEST(FixedDisk, ReadTakesSectorsInControllerOrderFromSpreadCylinders) {
    // 2,048 sectors as 32 cylinders of one 63-sector track: cylinder c starts at
    // sector 64 c, the 64th sector of each stretch lies between cylinders.
    tmach::BootWithDisks(tmach::TestConfig(), {{{}, 2048}});
    const auto r = bios::ReadSectors(3, 0x80, 0, bios::PackCylinderSector(2, 62), 0x3000, 0x0100);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(SectorNumberAt(0x3000, 0x0100), 2 * 64 + 61u);
    EXPECT_EQ(SectorNumberAt(0x3000, 0x0300), 2 * 64 + 62u);
    EXPECT_EQ(SectorNumberAt(0x3000, 0x0500), 3 * 64u);  // on to cylinder 3, sector 1
    EXPECT_EQ(platform::mem::ReadByte(0x3000, 0x0508), 0xE5);
    EXPECT_EQ(SectorNumberAt(0x3000, 0x0700), 0u);  // nothing read beyond the three
    EXPECT_EQ(bios::ReadSectors(1, 0x80, 0, bios::PackCylinderSector(31, 63), 0x3000, 0).status, 0);
    // A buffer at the end of its segment wraps to the segment's start, as on the PC.
    EXPECT_FALSE(
        bios::ReadSectors(2, 0x80, 0, bios::PackCylinderSector(1, 1), 0x4000, 0xFF00).carry);
    EXPECT_EQ(SectorNumberAt(0x4000, 0xFF00), 64u);
    EXPECT_EQ(SectorNumberAt(0x4000, 0x0100), 65u);
    EXPECT_EQ(platform::mem::ReadByte(0x5000, 0x0000), 0);  // nothing past the segment
}

TEST(FixedDisk, FailedReadsSetCarryAndStatus) {
    platform::FixedDiskConfig missing;
    missing.path = "no-such.img";
    tmach::BootWithDisks(tmach::TestConfig(), {{{}, 2048}, {missing, 0}});
    struct Case {
        uint8_t drive, head, sector, count;
        uint16_t cylinder;
        uint8_t status;
    } cases[] = {
        {0x80, 0, 0, 1, 0, disk::StatusSectorNotFound},     // there is no sector 0
        {0x80, 1, 1, 1, 0, disk::StatusSectorNotFound},     // one head only
        {0x80, 0, 1, 1, 32, disk::StatusSectorNotFound},    // past the last cylinder
        {0x80, 0, 60, 10, 31, disk::StatusSectorNotFound},  // runs off the last cylinder
        {0x81, 0, 1, 1, 0, disk::StatusNotReady},           // its image cannot be opened
        {0x82, 0, 1, 1, 0, disk::StatusBadCommand},         // no third disk
        {0x00, 0, 1, 1, 0, disk::StatusBadCommand},         // no diskette
    };
    for (const Case& k : cases) {
        const auto r = bios::ReadSectors(k.count, k.drive, k.head,
                                         bios::PackCylinderSector(k.cylinder, k.sector), 0x3000, 0);
        EXPECT_TRUE(r.carry) << int(k.drive) << " " << k.cylinder;
        EXPECT_EQ(r.status, k.status) << int(k.drive) << " " << k.cylinder;
    }
    EXPECT_EQ(bios::Seek(0x80, 0, bios::PackCylinderSector(32, 1)).status, disk::StatusSeekFailed);
    // A shrunken image: the read past its new end is short, and fails.
    std::filesystem::resize_file(tmach::TempDir() + "/disk0.img", 100 * 512);
    EXPECT_EQ(bios::ReadSectors(1, 0x80, 0, bios::PackCylinderSector(2, 1), 0x3000, 0).status,
              disk::StatusSectorNotFound);
}

// A seek reads a sector of the cylinder, another one each time: no cache answers it.
TEST(FixedDisk, SeekReadsAnotherSectorOfTheCylinderEachTime) {
    tmach::BootWithDisks(tmach::TestConfig(), {{{}, 2048}});
    // Cut the image in the middle of cylinder 1 (sectors 64-126): some of its sectors
    // remain, the others are gone.
    std::filesystem::resize_file(tmach::TempDir() + "/disk0.img", 96 * 512);
    int found = 0, gone = 0;
    for (int i = 0; i < 20; ++i) {
        const auto r = bios::Seek(0x80, 0, bios::PackCylinderSector(1, 1));
        (r.carry ? gone : found)++;
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(gone, 0);
    // A disk found cut short is no longer the disk that was opened: not ready from then
    // on, its whole cylinder 0 too, and it says why.
    EXPECT_TRUE(bios::Seek(0x80, 0, bios::PackCylinderSector(0, 1)).carry);
    EXPECT_FALSE(platform::disk::StillAsOpened(0));
    EXPECT_NE(platform::disk::ChangeNote(), "");
}

}  // namespace
