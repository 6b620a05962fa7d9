// The mass storage page row by row on test machines, and its measurements on the
// modelled AT disk controller.
#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "hwinfo/disk_queries.h"
#include "hwinfo/pages.h"
#include "platform/chips/disk_controller.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

constexpr uint32_t Ms = 1000000;

// An AT with two fixed disks on a controller spinning at 3000 rpm, two diskette drives
// and two DOS drives with given figures.
platform::MachineConfig TwoDiskAt() {
    auto c = tmach::TestConfig();
    c.equipmentWord = 0x0063;  // diskettes, bits 6-7 = 1: two of them
    c.cmos.disketteTypes = 0x24;
    c.cmos.fixedDiskTypes = 0xF0;
    c.cmos.fixedDiskExtTypes[0] = 47;
    c.disks.logical = {{"", 4, 512, 8000, 1000}, {"", 128, 512, 100, 50}};
    c.disks.controller.present = true;
    c.disks.controller.revolutionNs = 20 * Ms;
    // The polls move the clock; the gate itself takes no time here.
    c.timer.virtualBurstNs = 0;
    return c;
}

std::vector<tmach::DiskImage> TwoDisks() {
    platform::FixedDiskConfig classic;  // 615 cylinders, 4 heads, 17 sectors
    classic.cylinders = 615;
    classic.heads = 4;
    classic.sectorsPerTrack = 17;
    return {{{}, 2048}, {classic, 2048}};
}

void ShowPage() {
    EXPECT_FALSE(tmach::Run(hwinfo::ShowMassStorage));
    EXPECT_STREQ(ui::CurrentHelpTopic, "MASSMEMORY");
}

void ExpectRows(int first, const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(tmach::RowText(first + int(i)), rows[i]) << "row " << first + int(i);
}

const std::string Blank =
    "║                                                                              ║";

TEST(MassStoragePage, EveryTableOnAnAtWithTwoDisks) {
    auto c = TwoDiskAt();
    // Interleave samples of 8 index transitions give 3 each; the second disk's samples
    // 3, 3, 3, 2, 3 average to 2 (14 / 5).
    c.disks.controller.verifyIndexTransitions = {8, 8, 8, 8, 8, 8, 8, 8, 6, 8};
    tmach::BootWithDisks(c, TwoDisks());
    ShowPage();
    ExpectRows(
        0, {
               "╔═══════════════════════╡Disk and Diskette Drive Setup╞════════════════════════╗",
               Blank,
               "║ Configuration: 2 fixed disks and two diskette drives.                        ║",
               Blank,
               "║ TECHNICAL INFORMATION ON LOGICAL DRIVES                                      ║",
               "╟─Drive─┬──Sector size──┬──Cluster size──┬──Total capacity──┬──Free capacity───╢",
               // 4 x 512 bytes x 8000 clusters; 128 x 512 wraps to 0 in 16 bits.
               "║  C:   │     512 bytes │     4 sectors  │   16384000 bytes │    2048000 bytes ║",
               "║  D:   │     512 bytes │   128 sectors  │          0 bytes │          0 bytes ║",
               "╟───────┴───────────────┴────────────────┴──────────────────┴──────────────────╢",
               "║ TECHNICAL INFORMATION ON PHYSICAL FIXED DISK DRIVES                          ║",
               "╟─Drive─┬─Sectors/Track─┬─Tracks─┬─Heads─┬─Rev Speed─┬─Interleave─┬─Disk Type#─╢",
               "║   0   │    63 sectors │  32    │   1   │  3000 rpm │     3:1    │       47   ║",
               "║   1   │    17 sectors │  615   │   4   │  3000 rpm │     2:1    │       0    ║",
               "╟───────┴───────────────┴────────┴───────┴───────────┴────────────┴────────────╢",
               "║ TECHNICAL INFORMATION ON DISKETTE DRIVES                                     ║",
               "╟─Drive─┬─Description──────────────────────┬─Size──────┬Tracks┬─Capacity───────╢",
               "║   0   │ High Capacity (96 TPI)           │ 5.25 inch │   80 │    1200 kbytes ║",
               "║   1   │ High Capacity (135 TPI)          │ 3.5  inch │   80 │    1440 kbytes ║",
               "╟───────┴──────────────────────────────────┴───────────┴──────┴────────────────╢",
               Blank,
           });
    EXPECT_NE(tmach::RowText(24).find("╡Press Space Bar To Continue╞"), std::string::npos);
    // Nothing blinks any more once the row is measured.
    for (int col = 43; col < 66; ++col) EXPECT_EQ(tmach::AttrAt(col, 11) & 0x80, 0) << col;
    EXPECT_EQ(platform::disk_controller::VerifyCommands(), 10);
    tmach::Keys({key::Space});
    ui::CurrentHelpTopic = "CALLER";
    EXPECT_TRUE(tmach::Run(hwinfo::ShowMassStorage));
    EXPECT_STREQ(ui::CurrentHelpTopic, "CALLER");  // the page gives its caller's topic back
}

TEST(MassStoragePage, NoFixedDiskOnAnAt) {
    auto c = tmach::TestConfig();
    c.equipmentWord = 0x0023;  // one diskette drive
    c.cmos.disketteTypes = 0x40;
    tmach::BootWithDisks(c, {});
    ShowPage();
    ExpectRows(
        2, {
               "║ Configuration: No fixed disk and one diskette drive.                         ║",
               Blank,
               "║ TECHNICAL INFORMATION ON DISKETTE DRIVES                                     ║",
               "╟─Drive─┬─Description──────────────────────┬─Size──────┬Tracks┬─Capacity───────╢",
               "║   0   │ High Capacity (135 TPI)          │ 3.5  inch │   80 │    1440 kbytes ║",
               "╟───────┴──────────────────────────────────┴───────────┴──────┴────────────────╢",
               Blank,
           });
}

// Four diskette drives: the DOS drives start at F:, and the table shows only the first
// two diskette drives.
TEST(MassStoragePage, FourDisketteDrives) {
    auto c = tmach::TestConfig();
    c.equipmentWord = 0x00E3;
    c.cmos.disketteTypes = 0x12;
    c.disks.logical = {
        {"", 1, 512, 10, 1}, {"", 1, 512, 20, 2}, {"", 1, 512, 30, 3}, {"", 2, 512, 40, 4}};
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(2, 0, 56), "║ Configuration: One fixed disk and 4 diskette drives.  ");
    EXPECT_EQ(tmach::RowText(6),
              "║  F:   │     512 bytes │     2 sectors  │      40960 bytes │       4096 bytes ║");
    EXPECT_EQ(tmach::RowText(7),
              "╟───────┴───────────────┴────────────────┴──────────────────┴──────────────────╢");
    EXPECT_EQ(tmach::RowText(14, 0, 40), "║   0   │ Double Sided (48 TPI)         ");
    EXPECT_EQ(tmach::RowText(15, 0, 40), "║   1   │ High Capacity (96 TPI)        ");
    EXPECT_EQ(tmach::RowText(16).substr(0, 3), "╟");
}

// What a modern host looks like: an AT without a disk controller, no drive types in
// CMOS, no diskette drive, C: on a real file system.
TEST(MassStoragePage, HostWithoutDiskController) {
    auto c = tmach::TestConfig();
    c.cmos.disketteTypes = 0;
    c.disks.logical = {{"."}};  // the test's own directory
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(2, 0, 56), "║ Configuration: One fixed disk and 0 diskette drives.  ");
    EXPECT_EQ(tmach::RowText(6, 0, 26), "║  C:   │     512 bytes │ ");
    EXPECT_EQ(tmach::RowText(7).substr(0, 3), "╟");
    EXPECT_EQ(tmach::RowText(10),
              "║   0   │    63 sectors │  32    │   1   │     --    │     --     │       0    ║");
    EXPECT_EQ(tmach::RowText(12), Blank);  // no diskette table
    EXPECT_FALSE(hwinfo::DiskControllerPresent());
}

// The program's test image in place of a disk: the row below the tables says so, and the
// page keeps that row free.
TEST(MassStoragePage, TheTestImageIsNamedBelowTheTables) {
    platform::FixedDiskConfig image;
    image.testImageFolder = "~/.cache/zemtova";
    const std::string note = "║ HDisk 0 is a 1 MiB test image in ~/.cache/zemtova: see the manual";
    const std::string noteRow = note + std::string(80 - 68, ' ') + "║";
    auto c = tmach::TestConfig();
    c.cmos.disketteTypes = 0;
    c.disks.logical = {{"."}};
    tmach::BootWithDisks(c, {{image, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(10, 0, 30), "║   0   │    63 sectors │  32 ");
    EXPECT_EQ(tmach::RowText(11, 0, 1), "╟");
    EXPECT_EQ(tmach::RowText(12), noteRow);
    EXPECT_EQ(tmach::RowText(13), Blank);

    // Below the diskette table, where there is one.
    tmach::BootWithDisks(TwoDiskAt(), {{image, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(16, 0, 40), "║   1   │ High Capacity (135 TPI)       ");
    EXPECT_EQ(tmach::RowText(17, 0, 1), "╟");
    EXPECT_EQ(tmach::RowText(18), noteRow);

    // A folder too long for the row loses its start.
    image.testImageFolder = "/srv/benchmarks/machines/second-floor/cache/zemtova";
    tmach::BootWithDisks(c, {{image, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(12),
              "║ HDisk 0 is a 1 MiB test image in ...econd-floor/cache/zemtova: see the manual║");

    // A page full of DOS drives keeps the row: twelve drives instead of thirteen.
    image.testImageFolder = "~/.cache/zemtova";
    c.disks.logical.assign(20, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, {{image, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(4, 41, 30), " - O: to V: not shown, no room");
    EXPECT_EQ(tmach::RowText(17, 0, 6), "║  N: ");
    EXPECT_EQ(tmach::RowText(22, 0, 1), "╟");
    EXPECT_EQ(tmach::RowText(23), noteRow);
    EXPECT_NE(tmach::RowText(24).find("Press Space Bar To Continue"), std::string::npos);

    // A disk of the host: no note, and thirteen drives.
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(18, 0, 6), "║  O: ");
    EXPECT_EQ(tmach::RowText(23, 0, 1), "╟");
}

TEST(MassStoragePage, PcXtHasNoControllerColumnsAndNoDisketteTable) {
    auto c = TwoDiskAt();
    c.modelByte = 0xFE;
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(11),
              "║   0   │    63 sectors │  32    │   1   │     --    │     --     │       --   ║");
    EXPECT_EQ(tmach::RowText(13), Blank);
    EXPECT_EQ(platform::disk_controller::VerifyCommands(), 0);
}

// More DOS drives than the page has rows: as many as fit above the status line, and the
// heading says which were left out.
TEST(MassStoragePage, LogicalDrivesStopAboveTheStatusLine) {
    auto c = TwoDiskAt();
    c.disks.logical.assign(20, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, TwoDisks());
    ShowPage();
    EXPECT_EQ(tmach::RowText(4, 2, 76),
              "TECHNICAL INFORMATION ON LOGICAL DRIVES - J: to V: not shown, no room       ");
    // Seven drives, C: to I:, then the physical and the diskette tables down to row 23.
    EXPECT_EQ(tmach::RowText(12, 0, 6), "║  I: ");
    EXPECT_EQ(tmach::RowText(13).substr(0, 3), "╟");
    EXPECT_EQ(tmach::RowText(23),
              "╟───────┴──────────────────────────────────┴───────────┴──────┴────────────────╢");
    EXPECT_NE(tmach::RowText(24).find("Press Space Bar To Continue"), std::string::npos);
    // One disk and no diskette table leave room for thirteen.
    c = TwoDiskAt();
    c.equipmentWord = 0x0022;
    c.disks.logical.assign(20, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(18, 0, 6), "║  O: ");
    EXPECT_EQ(tmach::RowText(19).substr(0, 3), "╟");
    EXPECT_EQ(tmach::RowText(23),
              "╟───────┴───────────────┴────────┴───────┴───────────┴────────────┴────────────╢");
    // A host with some thirty local mounts: the drive letters end at Z:.
    c.disks.logical.assign(30, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(18, 0, 6), "║  O: ");
    EXPECT_EQ(tmach::RowText(4, 41, 30), " - P: to Z: not shown, no room");
    // One left out.
    c.disks.logical.assign(14, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(4, 41, 37), " - P: not shown, no room             ");
    // All of them shown: the heading alone.
    c.disks.logical.assign(13, {"", 8, 512, 1000, 10});
    tmach::BootWithDisks(c, {{{}, 2048}});
    ShowPage();
    EXPECT_EQ(tmach::RowText(4, 2, 76),
              "TECHNICAL INFORMATION ON LOGICAL DRIVES" + std::string(37, ' '));
    EXPECT_EQ(tmach::RowText(18, 0, 6), "║  O: ");
}

// The edges are found by polling, a status read (1 µs) apart, and the quotient is
// truncated: a speed comes out as it is or one below or above.
TEST(DiskController, RotationSpeedFromTenRevolutions) {
    struct Case {
        uint32_t revolutionNs;
        int rpm;
    } cases[] = {{20 * Ms, 3000}, {16666667, 3600}, {11111111, 5400}, {8333333, 7200}};
    for (const Case& k : cases) {
        auto c = TwoDiskAt();
        c.disks.controller.revolutionNs = k.revolutionNs;
        tmach::BootWithDisks(c, TwoDisks());
        EXPECT_NEAR(hwinfo::RotationSpeed(0), k.rpm, 1) << k.revolutionNs;
        EXPECT_NEAR(hwinfo::RotationSpeed(1), k.rpm, 1) << k.revolutionNs;
    }
}

// Each measurement that cannot be made, or whose wait on the controller runs out, is -1.
TEST(DiskController, MeasurementsThatCannotBeMade) {
    using Change = void (*)(platform::MachineConfig&);
    constexpr int16_t Measured = 0;  // any factor
    struct Case {
        const char* what;
        Change change;
        int drive;
        int16_t rpm, interleave;
    } cases[] = {
        {"no controller", [](platform::MachineConfig& c) { c.disks.controller.present = false; }, 0,
         -1, -1},
        {"always busy", [](platform::MachineConfig& c) { c.disks.controller.stuckBusy = true; }, 0,
         -1, -1},
        {"no index pulse", [](platform::MachineConfig& c) { c.disks.controller.revolutionNs = 0; },
         0, -1, -1},
        {"no such drive", [](platform::MachineConfig&) {}, 2, -1, -1},
        // The second drive does not take the selection: its speed cannot be timed.
        {"drive refuses selection",
         [](platform::MachineConfig& c) { c.disks.controller.answeringDrives = 1; }, 1, -1,
         Measured},
        // The spindle stops after three turns: the wait for the next index edge runs out.
        {"spindle stops", [](platform::MachineConfig& c) { c.disks.controller.indexPulses = 3; }, 0,
         -1, -1},
        // A track laid out so that its verify takes 60 turns, longer than any wait.
        {"endless verify", [](platform::MachineConfig& c) { c.disks.controller.interleave = 60; },
         0, 3000, -1},
    };
    for (const Case& k : cases) {
        auto c = TwoDiskAt();
        k.change(c);
        tmach::BootWithDisks(c, TwoDisks());
        EXPECT_EQ(hwinfo::RotationSpeed(k.drive), k.rpm) << k.what;
        if (k.interleave == Measured)
            EXPECT_GT(hwinfo::Interleave(k.drive), 0) << k.what;
        else
            EXPECT_EQ(hwinfo::Interleave(k.drive), k.interleave) << k.what;
    }
}

// On the modelled controller a verify lasts as long as the track's sectors take to pass
// under the head in their order, after the wait for sector 1: a track of interleave k
// lets about k index pulses by. The formula's "- 2" takes off one more than that wait
// adds, so such a track reads as k - 1 (and 1:1 as 2, from n of 2 or 3).
TEST(DiskController, InterleaveFollowsTheTrackLayout) {
    struct Case {
        uint8_t interleave;
        int16_t measured;
    } cases[] = {{1, 2}, {2, 1}, {4, 3}, {8, 7}};
    for (const Case& k : cases) {
        auto c = TwoDiskAt();
        c.disks.controller.interleave = k.interleave;
        tmach::BootWithDisks(c, TwoDisks());
        EXPECT_EQ(hwinfo::Interleave(0), k.measured) << int(k.interleave);
    }
}

TEST(DiskController, DiskTypeFromCmos) {
    struct Case {
        uint8_t types, ext0, ext1;
        int16_t drive0, drive1;
    } cases[] = {
        {0xF0, 47, 9, 47, 0},
        {0x2F, 0, 38, 2, 38},
        {0x00, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        auto c = TwoDiskAt();
        c.cmos.fixedDiskTypes = k.types;
        c.cmos.fixedDiskExtTypes[0] = k.ext0;
        c.cmos.fixedDiskExtTypes[1] = k.ext1;
        tmach::BootWithDisks(c, TwoDisks());
        EXPECT_EQ(hwinfo::DiskType(0), k.drive0);
        EXPECT_EQ(hwinfo::DiskType(1), k.drive1);
        EXPECT_EQ(hwinfo::DiskType(2), -1);
    }
}

}  // namespace
