// The fixed-disk tests on image files, with the seeks and reads costing scripted time
// on the virtual clock: each test's calls, counts and formulas, classic and precise.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bench/disk_tests.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/chips/fixed_disk.h"
#include "platform/chips/pit.h"
#include "platform/dos/dos_memory.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;

namespace {

constexpr uint32_t Ms = 1000000;

// A 1 MB image: 63 sectors a track, one head, 32 cylinders, so L is 30. A seek costs
// 3 ms and 0.5 ms a cylinder travelled, a sector read 0.2 ms.
platform::FixedDiskConfig Timed() {
    platform::FixedDiskConfig d;
    d.virtualSeekNs = 3 * Ms;
    d.virtualNsPerCylinder = Ms / 2;
    d.virtualNsPerSector = Ms / 5;
    return d;
}

void BootDisks(const std::vector<tmach::DiskImage>& disks) {
    tmach::BootWithDisks(tmach::TestConfig(), disks);
}

double Precise(core::TestId t) { return tmach::ThisRun().precise[size_t(t)]; }

// A run of W ms of work takes floor((W + 1..2 ms) / 49.87 ms) ticks of the fast clock
// (the tick edge is found within a 1 ms tick read, the end read takes another); its
// exact span is W / 50 ms, turned into the test's unit in one division: the precise
// value is the quotient itself, correctly rounded.
TEST(DiskTests, EachTestsSeeksReadsAndFormula) {
    BootDisks({{Timed(), 2048}});
    struct Case {
        core::TestId test;
        uint32_t classic;
        double precise;
    } cases[] = {
        // 29 one-cylinder seeks of 3.5 ms: 101.5 ms, 2 ticks, twice; x 2500 / 30.
        {15, 4 * 2500 / 30, 1015.0 / 3},
        // Out to 1, 6 ... 26 and back: 36 + 81 = 117 ms, 2 ticks, twice; x 6250 / 30.
        {16, 4 * 6250 / 30, 975},
        // 20 pairs of 18 ms seeks to cylinder 30 and back: 720 ms, 14 ticks, twice; x 125.
        {17, 28 * 125, 3600},
        // 33 reads of 125 sectors: 825 ms, 16 ticks; x 5.
        {18, 16 * 5, 82.5},
        // 20 reads of 120 sectors: 480 ms, 9 ticks.
        {19, 9 * 5, 48},
        // The same at cylinder 10, the heads coming from cylinder 20 (8 ms): 488 ms.
        {20, 9 * 5, 48.8},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), k.test).score, k.classic) << k.test;
        EXPECT_EQ(Precise(k.test), k.precise) << k.test;
    }
    EXPECT_EQ(bench::TestCylinder(0), 30);
    EXPECT_EQ(platform::pit::Channel0Reload(), 0xFFFF);  // the normal tick again
}

TEST(DiskTests, DrivesThatAreNotThereHaveNoValue) {
    struct Case {
        int disks;
        core::TestId firstMissing;
    } cases[] = {{0, 15}, {1, 21}};
    for (const Case& k : cases) {
        std::vector<tmach::DiskImage> disks(size_t(k.disks), {Timed(), 2048});
        BootDisks(disks);
        for (core::TestId t = 15; t <= 26; ++t) {
            const uint32_t v = bench::GetScore(tmach::ThisRun(), t).score;
            if (t < k.firstMissing) {
                EXPECT_GT(v, 0u) << t;
            } else {
                EXPECT_EQ(v, 0u) << t;
                EXPECT_FALSE(core::HasPrecise(Precise(t))) << t;
            }
        }
    }
}

// Each drive's seek tests use its own L, whichever drive's track-to-track test ran last.
TEST(DiskTests, SecondDriveKeepsItsOwnCylinders) {
    platform::FixedDiskConfig big = Timed();
    BootDisks({{Timed(), 2048}, {big, 4096}});  // the second: 65 cylinders, L = 63
    bench::GetScore(tmach::ThisRun(), 21).score;
    bench::GetScore(tmach::ThisRun(), 15).score;
    EXPECT_EQ(bench::TestCylinder(0), 30);
    EXPECT_EQ(bench::TestCylinder(1), 63);
    // 20 pairs of 3 + 31.5 ms: 1380 ms, 27 ticks, twice.
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 23).score, 54u * 125);
    EXPECT_NEAR(Precise(23), 2 * 27.6 * 125, 1e-9);
    // Out to 1, 6 ... 61 and back: 13 pairs, 78 + 403 = 481 ms, 9 ticks, twice.
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 22).score, 18u * 6250 / 63);
}

// Highest cylinder 1 makes L 0, highest cylinder 0 wraps it to 65,535: no seek times,
// and the transfer tests still read; the inner-track test reads the last cylinder.
TEST(DiskTests, DriveWithFewerThanThreeCylinders) {
    for (uint16_t cylinders : {2, 1}) {
        platform::FixedDiskConfig d = Timed();
        d.cylinders = cylinders;
        d.heads = 16;
        d.sectorsPerTrack = 63;
        BootDisks({{d, uint64_t(cylinders) * 16 * 63}});
        for (core::TestId t : {15, 16, 17}) {
            EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t << " with " << cylinders;
            EXPECT_FALSE(core::HasPrecise(Precise(t))) << t;
        }
        EXPECT_EQ(bench::TestCylinder(0), uint16_t(cylinders - 2));
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 18).score, 16u * 5);
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 19).score, 9u * 5);
        // 20 x 24 ms, and for two cylinders the move from 0 to 1 (3.5 ms): 9 ticks.
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 20).score, 9u * 5) << cylinders;
        EXPECT_NEAR(Precise(20), (cylinders == 2 ? 483.5 : 480.0) / 50 * 5, 1e-9);
    }
    // Twelve cylinders: L - 20 would wrap; the last one, 11, is read.
    platform::FixedDiskConfig d = Timed();
    d.cylinders = 12;
    d.heads = 16;
    d.sectorsPerTrack = 63;
    BootDisks({{d, 12 * 16 * 63}});
    bench::GetScore(tmach::ThisRun(), 15).score;
    EXPECT_EQ(bench::TestCylinder(0), 10);
    EXPECT_GT(bench::GetScore(tmach::ThisRun(), 20).score, 0u);
    EXPECT_NEAR(Precise(20), (480.0 + 3 + 5.5) / 50 * 5, 1e-9);
}

TEST(DiskTests, TransferWithinOneTickIsMeasuredAgainThenHasNoValue) {
    BootDisks({{platform::FixedDiskConfig{}, 2048}});
    EXPECT_EQ(bench::DmaSpeedTest(0).score, 0xFFFFFFFFu);
    EXPECT_EQ(bench::OuterTracksReadTest(0).score, 0xFFFFFFFFu);
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 18).score, 0u);
    // The exact time is kept: no time at all on a clock only the scripted costs move.
    EXPECT_TRUE(core::HasPrecise(Precise(18)));
    EXPECT_EQ(Precise(18), 0.0);
    // Seeks within one tick: 0, measured.
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 15).score, 0u);
    EXPECT_TRUE(core::HasPrecise(Precise(15)));
}

TEST(DiskTests, ReadErrorsAndRefusedMemoryGiveNoValue) {
    platform::FixedDiskConfig missing = Timed();
    missing.path = "no-such.img";
    BootDisks({{Timed(), 2048}, {missing, 0}});
    EXPECT_GT(bench::GetScore(tmach::ThisRun(), 15).score, 0u);
    // The second disk cannot be opened: not ready, every read fails.
    for (core::TestId t : {24, 25, 26}) {
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
        EXPECT_FALSE(core::HasPrecise(Precise(t))) << t;
    }
    // Each transfer test gave its block back; without 64 KB free none of them runs.
    uint16_t largest = 0, segment = 0;
    platform::dos::Allocate(0xFFFF, &segment, &largest);
    ASSERT_EQ(platform::dos::Allocate(uint16_t(largest - 4095), &segment), 0);
    for (core::TestId t : {18, 19, 20}) {
        core::KeepResult(tmach::ThisRun(), t, {0});  // as if not measured yet
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
        EXPECT_FALSE(core::HasPrecise(Precise(t))) << t;
    }
}

// A disk that is no longer what was opened (its image cut short, grown, or emptied into
// holes, as anyone may do to the test image meanwhile) gives its tests from then on no
// value, the seek tests too, whose seeks are never asked how they went; the note says
// why. What was measured before stays.
TEST(DiskTests, ADiskThatChangesGivesNoValueFromThenOn) {
    std::string image;  // in the directory of each boot
    const struct {
        const char* what;
        std::function<void()> change;
        std::string note;
    } cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(image, 130 * 512); },
         "is 66560 bytes now, not 1 MiB"},
        {"grown", [&] { std::filesystem::resize_file(image, 4 << 20); }, "is 4 MiB now, not 1 MiB"},
        {"emptied into holes",
         [&] {
             std::filesystem::resize_file(image, 0);
             std::filesystem::resize_file(image, 1 << 20);
         },
         "has holes now, where reads take no time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootDisks({{Timed(), 2048}});
        image = tmach::TempDir() + "/disk0.img";
        EXPECT_GT(bench::GetScore(tmach::ThisRun(), 15).score, 0u);
        EXPECT_EQ(platform::disk::ChangeNote(), "");
        c.change();
        for (core::TestId t = 16; t <= 20; ++t) {
            EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
            EXPECT_FALSE(core::HasPrecise(Precise(t))) << t;
        }
        EXPECT_GT(bench::GetScore(tmach::ThisRun(), 15).score, 0u) << "measured before the change";
        EXPECT_EQ(platform::pit::Channel0Reload(), 0xFFFF);
        EXPECT_EQ(platform::disk::ChangeNote(), "HDisk 0 changed while measured: " + image + " " +
                                                    c.note + "; no results from then on");
    }
}

}  // namespace
