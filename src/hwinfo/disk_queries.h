#pragma once
// The measurements of the mass storage page, made directly on the AT hard-disk
// controller (ports 1F2h-1F7h) and in CMOS. Each gives -1 when it cannot be made; the
// page shows dashes for it.
#include <cstdint>

namespace hwinfo {

// 1 when a controller answers at 1F0h-1F7h; the first call of a run decides.
bool DiskControllerPresent();
void ResetDiskControllerCache();

// The index bit of the status register changes within 64,000 reads.
bool IndexCheck();

// Every wait on the controller gives up after this many status reads: about a second
// of bus cycles, several revolutions of the slowest drive.
constexpr uint32_t MaxStatusPolls = 1000000;

int16_t RotationSpeed(int drive);     // revolutions per minute, from ten revolutions
int16_t InterleaveSample(int drive);  // one verify of a whole track
int16_t Interleave(int drive);        // the average of five samples
int16_t DiskType(int drive);          // the CMOS fixed-disk type

}  // namespace hwinfo
