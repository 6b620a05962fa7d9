#include "bench/sequencer.h"

#include <cstddef>

#include "bench/cpu_tests.h"
#include "bench/disk_tests.h"
#include "bench/memory_tests.h"
#include "bench/output_tests.h"
#include "core/timing.h"
#include "platform/board/machine.h"
#include "ui/screen.h"

namespace bench {
namespace {

core::TestResult ClcLoop(int) { return CpuLoopTest(1); }
core::TestResult ImulLoop(int) { return CpuLoopTest(2); }
core::TestResult Coprocessor(int) { return CoprocessorTest(); }
core::TestResult BiosOutput(int) { return BiosOutputTest(); }
core::TestResult BiosTeletype(int) { return BiosTeletypeTest(); }
core::TestResult DosOutputScroll(int) { return DosOutputScrollTest(); }
core::TestResult DosOutputNoScroll(int) { return DosOutputNoScrollTest(); }
core::TestResult AnsiDriver(int) { return AnsiDriverTest(); }

// One row per TestId.
const OperationTable Dispatch = {
    {ClcLoop, 0},
    {ImulLoop, 0},
    {Coprocessor, 0},
    {RamAccessTest, 3},
    {RamAccessTest, 4},
    {RamAccessTest, 5},
    {EmsAccessTest, 6},
    {EmsAccessTest, 7},
    {EmsAccessTest, 8},
    {VideoRamWriteTest, 9},
    {VideoRamWriteTest, 10},
    {VideoRamWriteTest, 11},
    {RomReadTest, 12},
    {RomReadTest, 13},
    {RomReadTest, 14},
    // 15-20 first fixed disk, 21-26 second: track to track, average and full stroke
    // seek, DMA speed, outer and inner tracks.
    {TrackToTrackSeekTest, 0},
    {AverageSeekTest, 0},
    {FullStrokeSeekTest, 0},
    {DmaSpeedTest, 0},
    {OuterTracksReadTest, 0},
    {InnerTracksReadTest, 0},
    {TrackToTrackSeekTest, 1},
    {AverageSeekTest, 1},
    {FullStrokeSeekTest, 1},
    {DmaSpeedTest, 1},
    {OuterTracksReadTest, 1},
    {InnerTracksReadTest, 1},
    // 27-33: BIOS scroll up and down, BIOS output, teletype, DOS output with and
    // without scrolling, ANSI driver.
    {BiosScrollTest, ScrollDirectionUp},
    {BiosScrollTest, ScrollDirectionDown},
    {BiosOutput, 0},
    {BiosTeletype, 0},
    {DosOutputScroll, 0},
    {DosOutputNoScroll, 0},
    {AnsiDriver, 0},
};

// The table GetScore measures with: the program's, or one a test gave (MeasureWith).
const TestOperation* Operations = Dispatch;

}  // namespace

const OperationTable& DispatchTable() { return Dispatch; }

void MeasureWith(const OperationTable& table) { Operations = table; }

void ResetSequencer() { Operations = Dispatch; }

core::TestResult GetScore(core::Run& run, core::TestId test) {
    // Set while the test is run the second time.
    bool RetryPending = false;
    // Measured once is measured: a view shows the same figures, also where the classic
    // scale has no value for them (0) but the exact time has.
    if (core::HasResult(run, test)) return core::ResultOf(run, test);
    const uint8_t attr = ui::Blinking(ui::ColourScheme.ScreenText);
    ui::ToColumn(2);
    ui::PrintAttr(attr, "Testing %-.27s", core::TestCatalogue[test].name);
    // The user sees what is being measured before the measurement holds everything up.
    platform::ShowScreen(true);
    core::TestResult r;
    for (;;) {
        if (RetryPending) {
            ui::ToColumn(2);
            ui::PrintAttr(attr, "Problems.. Testing again");
            platform::ShowScreen(true);
        }
        r = Operations[test].run(Operations[test].argument);
        if (r.score <= ScoreLimit) break;
        if (!RetryPending) {
            RetryPending = true;
            continue;
        }
        r.score = 0;
        // Its exact time stays where it is within the limit (a transfer too fast for
        // the tick); above it the measurement failed in both scales, and the next view
        // tries again.
        if (core::HasPrecise(r.precise) && r.precise > double(ScoreLimit))
            r.precise = core::NoPrecise;
        break;
    }
    // The exact time stays also where the classic scale has no value for it (a run
    // shorter than its tick, a transfer too fast to count).
    core::KeepResult(run, test, r);
    return r;
}

}  // namespace bench
