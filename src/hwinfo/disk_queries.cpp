#include "hwinfo/disk_queries.h"

#include <optional>

#include "core/run_state.h"
#include "core/timing.h"
#include "hwinfo/memory_queries.h"
#include "platform/bios/bios_equipment.h"
#include "platform/board/ports.h"
#include "platform/chips/cpu.h"
#include "platform/chips/disk_controller.h"

namespace hwinfo {
namespace {

namespace hdc = platform::disk_controller;

std::optional<bool> ControllerCache;  // not yet tested

uint8_t Status() { return platform::ports::In(hdc::StatusPort); }
bool IndexBit() { return Status() & hdc::StatusIndex; }

// Waits while the index bit is `level`; false when it did not change in time.
bool WaitWhileIndex(bool level) {
    for (uint32_t i = 0; i < MaxStatusPolls; ++i)
        if (IndexBit() != level) return true;
    return false;
}

// Bit 4 of the drive/head register clear for drive 0, set for drive 1; a higher index
// leaves it as read. With `check`, the register read back must hold what was written.
bool SelectDrive(int drive, bool check) {
    uint8_t v = platform::ports::In(hdc::DriveHeadPort);
    if (drive == 0)
        v = uint8_t(v & ~hdc::DriveHeadDrive1);
    else if (drive == 1)
        v = uint8_t(v | hdc::DriveHeadDrive1);
    else if (!check)
        return true;  // nothing to write for it
    platform::ports::Out(hdc::DriveHeadPort, v);
    return !check || platform::ports::In(hdc::DriveHeadPort) == v;
}

bool Measurable(int drive) {
    return core::IsAtClass() && drive >= 0 && drive < int(core::MachineFacts().FixedDiskCount) &&
           DiskControllerPresent() && IndexCheck();
}

}  // namespace

bool DiskControllerPresent() {
    if (ControllerCache) return *ControllerCache;
    Status();
    const uint8_t driveHead = platform::ports::In(hdc::DriveHeadPort);
    ControllerCache = (driveHead >> 5) == 0x5;
    return *ControllerCache;
}

void ResetDiskControllerCache() { ControllerCache.reset(); }

bool IndexCheck() {
    const bool first = IndexBit();
    for (int i = 0; i < 64000; ++i)
        if (IndexBit() != first) return true;
    return false;
}

int16_t RotationSpeed(int drive) {
    if (!Measurable(drive) || (Status() & hdc::StatusBusy)) return -1;
    if (!SelectDrive(drive, true)) return -1;
    uint32_t sum = 0;
    for (int revolution = 0; revolution < 10; ++revolution) {
        core::StartBurstTimer();
        const uint8_t kept = platform::ports::In(0x61);
        platform::cpu::DisableInterrupts();
        // A rising edge of the index pulse, then the next one: one revolution.
        bool timed = WaitWhileIndex(true) && WaitWhileIndex(false);
        if (timed) {
            platform::ports::Out(0x61, uint8_t(kept | 0x01));
            timed = WaitWhileIndex(true) && WaitWhileIndex(false);
            platform::ports::Out(0x61, kept);
        }
        platform::cpu::EnableInterrupts();
        if (!timed) return -1;  // the index stopped pulsing
        sum += core::ReadBurstTimer();
    }
    // Zero counts in all ten (the timer error dialog was answered with Y) say nothing.
    if (sum == 0) return -1;
    return int16_t(uint16_t(1428000000u / sum));
}

int16_t InterleaveSample(int drive) {
    if (!Measurable(drive)) return -1;
    const uint8_t sectors =
        uint8_t(platform::bios::GetDriveParameters(uint8_t(0x80 + drive)).cx & 0x3F);
    if (Status() & hdc::StatusBusy) return -1;
    platform::ports::Out(hdc::SectorNumberPort, 1);
    platform::ports::Out(hdc::SectorCountPort, sectors);
    SelectDrive(drive, false);
    bool x = IndexBit();
    uint8_t n = 0;
    platform::cpu::DisableInterrupts();
    platform::ports::Out(hdc::CommandPort, hdc::CommandVerifyNoRetry);
    bool done = false;
    for (uint32_t i = 0; i < MaxStatusPolls && !done; ++i) {
        const uint8_t s = Status();
        if (bool(s & hdc::StatusIndex) != x) {
            x = !x;
            ++n;
        }
        done = !(s & hdc::StatusBusy);
    }
    platform::cpu::EnableInterrupts();
    if (!done) return -1;  // the controller never finished the track
    int16_t r = int16_t(n / 2 + 1);
    if (r > 2) r = int16_t(r - 2);
    return r;
}

int16_t Interleave(int drive) {
    int16_t sum = 0;
    for (int i = 0; i < 5; ++i) {
        const int16_t r = InterleaveSample(drive);
        // A sample that could not be taken would only pull the average down.
        if (r < 0) return -1;
        sum = int16_t(sum + r);
    }
    return int16_t(sum / 5);
}

int16_t DiskType(int drive) {
    if (drive > 1 || drive < 0 || !core::IsAtClass()) return -1;
    const uint8_t types = ReadCmos(0x12);
    int16_t t = drive == 0 ? int16_t(types >> 4) : int16_t(types & 0x0F);
    if (t == 15) t = ReadCmos(drive == 0 ? 0x19 : 0x1A);
    return t;
}

}  // namespace hwinfo
