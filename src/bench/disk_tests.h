#pragma once
// The fixed-disk tests: seek times and transfer rates of the first two fixed disks
// through the BIOS disk service, each timed with tick-timed runs. Nothing is written.
#include <cstdint>

#include "core/catalogue.h"

namespace bench {

// Per drive: the highest cylinder INT 13h 08h reported, less one. The drive's
// track-to-track test sets it; its other seek tests and its inner-track test use it.
uint16_t TestCylinder(int n);

bool FixedDiskPresent(int n);  // n < FixedDiskCount
// INT 13h 0Ch to head 0 of the cylinder of BIOS drive `drive`; the status is ignored.
void SeekCylinder(uint8_t drive, uint16_t cylinder);

core::TestResult TrackToTrackSeekTest(int n);  // hundredths of ms per seek
core::TestResult AverageSeekTest(int n);       // hundredths of ms
core::TestResult FullStrokeSeekTest(int n);    // hundredths of ms per out-and-back pair
core::TestResult DmaSpeedTest(int n);          // hundredths of s for 33 x 125 sectors
core::TestResult OuterTracksReadTest(int n);   // hundredths of s for 20 x 120 sectors at cylinder 0
core::TestResult InnerTracksReadTest(int n);   // the same near the last cylinder

void ResetDiskTestState();

}  // namespace bench
