#include "bench/disk_tests.h"

#include "core/run_state.h"
#include "core/timing.h"
#include "platform/bios/bios_disk.h"
#include "platform/bios/bios_equipment.h"
#include "platform/chips/fixed_disk.h"
#include "platform/dos/dos_memory.h"

namespace bench {

namespace {

// Kept from the drive's track-to-track test for the tests measured after it, which the
// sequencer runs one at a time.
uint16_t TestCylinders[2] = {0, 0};

constexpr uint16_t TransferParagraphs = 4096;  // 64 KB
constexpr uint32_t NoMeasurableTime = 0xFFFFFFFFu;

uint8_t BiosDrive(int n) { return uint8_t(0x80 + n); }

// A highest cylinder below 2 leaves L at 0 or wrapped to 65,535: the seek formulas
// would divide by 0 or by 65,535 and the average test would seek to cylinders the
// drive does not have. Such a drive has no seek times to measure.
bool SeekableCylinders(uint16_t l) { return l != 0 && l != 0xFFFF; }

// A disk that changed under a test (a test image cut short meanwhile) gave it times of
// something else than the disk: the test has no result. The seeks would not tell, as
// their status is never looked at.
bool Unchanged(int n) { return platform::disk::StillAsOpened(n); }

// The seeks `work` makes (given the drive and L), timed twice, each run after a seek to
// cylinder 0: L, the ticks of both runs and the clock's span of both. False where the
// drive has no L to seek over (nothing timed), or where the disk changed under the runs.
struct SeekRuns {
    uint16_t l = 0;
    uint32_t ticks = 0;
    uint64_t spanNs = 0;
};
template <typename Work>
bool TwoSeekRuns(int n, SeekRuns* runs, Work work) {
    const uint8_t drive = BiosDrive(n);
    *runs = SeekRuns{TestCylinders[n]};
    const uint16_t l = runs->l;
    if (!SeekableCylinders(l)) return false;
    for (int run = 0; run < 2; ++run) {
        SeekCylinder(drive, 0);
        uint64_t ns = 0;
        runs->ticks += core::TickTimedRun([&] { work(drive, l); }, &ns);
        runs->spanNs += ns;
    }
    return Unchanged(n);
}

// The timed part of a transfer test: `reads` reads of `sectors` sectors from head 0,
// sector 1 of the cylinder into the block. False after a read error (no result); the
// DMA test looks at the status in AH, the track tests at the carry flag. A transfer too
// fast for the tick gives FFFFFFFFh, which the sequencer measures again.
bool TimedReads(int n, int reads, uint8_t sectors, uint16_t cylinder, bool byStatus, uint16_t block,
                core::TestResult* v) {
    const uint8_t drive = BiosDrive(n);
    const uint16_t cx = platform::bios::PackCylinderSector(cylinder, 1);
    bool failed = false;
    uint64_t spanNs = 0;
    const uint32_t elapsed = core::TickTimedRun(
        [&] {
            for (int i = 0; i < reads && !failed; ++i) {
                const auto r = platform::bios::ReadSectors(sectors, drive, 0, cx, block, 0);
                failed = byStatus ? r.status != 0 : r.carry;
            }
        },
        &spanNs);
    if (failed || !Unchanged(n)) return false;
    v->score = elapsed * 5;
    if (v->score == 0) v->score = NoMeasurableTime;
    v->precise = double(spanNs) / core::NsPerHundredthS;
    return true;
}

// A transfer test of cylinder 0, the heads there before it is timed.
core::TestResult ReadsOfCylinderZero(int n, int reads, uint8_t sectors, bool byStatus) {
    if (!FixedDiskPresent(n)) return {};
    uint16_t block;
    if (platform::dos::Allocate(TransferParagraphs, &block) != 0) return {};
    SeekCylinder(BiosDrive(n), 0);
    core::TestResult v;
    TimedReads(n, reads, sectors, 0, byStatus, block, &v);
    platform::dos::Free(block);
    return v;
}

}  // namespace

uint16_t TestCylinder(int n) { return TestCylinders[n]; }

bool FixedDiskPresent(int n) {
    const uint16_t count = core::MachineFacts().FixedDiskCount;
    return count != 0 && n >= 0 && n < count ? 1 : 0;
}

void SeekCylinder(uint8_t drive, uint16_t cylinder) {
    platform::bios::Seek(drive, 0, platform::bios::PackCylinderSector(cylinder, 1));
}

core::TestResult TrackToTrackSeekTest(int n) {
    if (!FixedDiskPresent(n)) return {};
    const uint8_t drive = BiosDrive(n);
    const uint16_t highest =
        platform::bios::CylinderOf(platform::bios::GetDriveParameters(drive).cx);
    TestCylinders[n] = uint16_t(highest - 1);
    SeekRuns r;
    if (!TwoSeekRuns(n, &r, [](uint8_t d, uint16_t l) {
            for (uint16_t c = 1; c < l; ++c) SeekCylinder(d, c);
        }))
        return {};
    // Ticks x 2,500 / L is the span in ns / (20,000 x L).
    return {r.ticks * 2500 / r.l, double(r.spanNs) / (20000.0 * r.l)};
}

core::TestResult AverageSeekTest(int n) {
    if (!FixedDiskPresent(n)) return {};
    SeekRuns r;
    if (!TwoSeekRuns(n, &r, [](uint8_t d, uint16_t l) {
            for (uint32_t c = 1; c < l; c += 5) {
                SeekCylinder(d, uint16_t(c));
                SeekCylinder(d, 0);
            }
        }))
        return {};
    return {r.ticks * 6250 / r.l, double(r.spanNs) / (8000.0 * r.l)};
}

core::TestResult FullStrokeSeekTest(int n) {
    if (!FixedDiskPresent(n)) return {};
    SeekRuns r;
    if (!TwoSeekRuns(n, &r, [](uint8_t d, uint16_t l) {
            for (int i = 0; i < 20; ++i) {
                SeekCylinder(d, l);
                SeekCylinder(d, 0);
            }
        }))
        return {};
    return {r.ticks * 125, double(r.spanNs) / 400000.0};
}

core::TestResult DmaSpeedTest(int n) { return ReadsOfCylinderZero(n, 33, 125, true); }

core::TestResult OuterTracksReadTest(int n) { return ReadsOfCylinderZero(n, 20, 120, false); }

core::TestResult InnerTracksReadTest(int n) {
    if (!FixedDiskPresent(n)) return {};
    const uint8_t drive = BiosDrive(n);
    const uint16_t l = TestCylinders[n];
    // The tracks read lie 20 cylinders before L, the heads coming from 10 cylinders
    // beyond them. A drive of fewer than 21 cylinders after the first has no such
    // tracks: L - 20 would wrap to a cylinder it does not have, and the test would
    // only ever fail. It reads its last cylinder instead, coming from cylinder 0.
    const uint16_t highest = uint16_t(l + 1);
    const bool small = highest < 21;
    const uint16_t c = small ? highest : uint16_t(l - 20);
    SeekCylinder(drive, small ? 0 : uint16_t(l - 10));
    uint16_t block;
    if (platform::dos::Allocate(TransferParagraphs, &block) != 0) return {};
    core::TestResult v;
    const bool read = TimedReads(n, 20, 120, c, false, block, &v);
    platform::dos::Free(block);
    if (read) SeekCylinder(drive, 0);
    return v;
}

void ResetDiskTestState() { TestCylinders[0] = TestCylinders[1] = 0; }

}  // namespace bench
