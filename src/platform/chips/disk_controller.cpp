#include "platform/chips/disk_controller.h"

#include <algorithm>
#include <vector>

#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/board/ports.h"
#include "platform/chips/fixed_disk.h"

namespace platform::disk_controller {
namespace {

DiskControllerConfig Config;
uint8_t SectorCount = 1, SectorNumber = 1, CylinderLow = 0, CylinderHigh = 0;
uint8_t DriveHead = 0;  // as written, without the bits that always read 1
uint8_t Error = 0;
uint64_t BusyUntil = 0;
uint64_t SpinOrigin = 0;  // the index pulse rises at SpinOrigin + k revolutions
size_t NextScripted = 0;
int Verifies = 0;

int AnsweringDrives() {
    return Config.answeringDrives >= 0 ? Config.answeringDrives : disk::Count();
}

bool IndexAt(uint64_t now) {
    if (Config.revolutionNs == 0 || now < SpinOrigin) return false;
    const uint64_t t = now - SpinOrigin;
    if (Config.indexPulses && t / Config.revolutionNs >= Config.indexPulses) return false;
    return t % Config.revolutionNs < Config.indexPulseNs;
}

// The first rise or fall of the index pulse after `t`.
uint64_t NextIndexEdge(uint64_t t) {
    const uint64_t rev = Config.revolutionNs, since = t - SpinOrigin;
    const uint64_t start = since / rev * rev, phase = since - start;
    if (phase < Config.indexPulseNs) return SpinOrigin + start + Config.indexPulseNs;
    return SpinOrigin + start + rev;
}

// When a verify from the sector number register over the sector count register's
// sectors, started at `now`, is done: each sector is read when its slot of the track
// comes under the head, the track laid out with the configured interleave.
uint64_t VerifyEnd(uint64_t now) {
    const int drive = (DriveHead & DriveHeadDrive1) ? 1 : 0;
    const uint64_t spt = disk::GeometryOf(drive).sectorsPerTrack;
    const uint64_t rev = Config.revolutionNs;
    if (spt == 0 || rev == 0) {
        Error = 0x04;  // aborted: no drive, or one that does not turn
        return now;
    }
    // Logical sector j (from 1) sits in slot position[j]; each next sector `interleave`
    // slots on, or in the next free one.
    std::vector<uint64_t> position(spt + 1);
    std::vector<bool> used(spt, false);
    uint64_t slot = 0;
    const uint64_t step = std::max<uint64_t>(1, Config.interleave);
    for (uint64_t j = 1; j <= spt; ++j) {
        while (used[slot]) slot = (slot + 1) % spt;
        used[slot] = true;
        position[j] = slot;
        slot = (slot + step) % spt;
    }
    // Times from the spindle's origin; slot p of a turn spans [rev p / spt, rev (p + 1) / spt).
    uint64_t t = now - SpinOrigin;
    const int count = SectorCount ? SectorCount : 256;
    uint64_t sector = SectorNumber;
    for (int k = 0; k < count; ++k, ++sector) {
        if (sector < 1 || sector > spt) {
            // The controller looks for the missing sector for two revolutions.
            Error = 0x10;
            t += 2 * rev;
            break;
        }
        const uint64_t from = rev * position[sector] / spt, to = rev * (position[sector] + 1) / spt;
        const uint64_t turns = t > from ? (t - from + rev - 1) / rev : 0;
        t = turns * rev + to;
    }
    return SpinOrigin + t;
}

uint8_t Read(uint16_t port) {
    switch (port) {
        case ErrorPort: return Error;
        case SectorCountPort: return SectorCount;
        case SectorNumberPort: return SectorNumber;
        case CylinderLowPort: return CylinderLow;
        case CylinderHighPort: return CylinderHigh;
        case DriveHeadPort: return uint8_t(DriveHead | DriveHeadFixedBits);
        case StatusPort: {
            // Each read is a bus cycle; on the virtual clock that is how polling sees time pass.
            clock::Advance(Config.statusReadNs);
            const uint64_t now = clock::NowNs();
            const bool busy = Config.stuckBusy || now < BusyUntil;
            uint8_t s = busy
                            ? StatusBusy
                            : uint8_t(StatusReady | StatusSeekComplete | (Error ? StatusError : 0));
            if (IndexAt(now)) s |= StatusIndex;
            return s;
        }
        default: return 0;  // the data register: no sector is transferred
    }
}

void Write(uint16_t port, uint8_t v) {
    switch (port) {
        case SectorCountPort: SectorCount = v; break;
        case SectorNumberPort: SectorNumber = v; break;
        case CylinderLowPort: CylinderLow = v; break;
        case CylinderHighPort: CylinderHigh = v; break;
        case DriveHeadPort:
            // A drive that is not there does not take the selection.
            if ((v & DriveHeadDrive1) && AnsweringDrives() < 2)
                v = uint8_t((v & ~DriveHeadDrive1) | (DriveHead & DriveHeadDrive1));
            DriveHead = uint8_t(v & ~DriveHeadFixedBits);
            break;
        case CommandPort: {
            if (v != CommandVerifyNoRetry) break;  // the only command anyone gives here
            ++Verifies;
            Error = 0;
            const uint64_t now = clock::NowNs();
            if (NextScripted < Config.verifyIndexTransitions.size() && Config.revolutionNs) {
                uint64_t t = now;
                for (int n = Config.verifyIndexTransitions[NextScripted++]; n > 0; --n)
                    t = NextIndexEdge(t);
                BusyUntil = t + 1;
            } else {
                BusyUntil = VerifyEnd(now);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

void Boot(const MachineConfig& config) {
    Config = config.disks.controller;
    SectorCount = SectorNumber = 1;
    CylinderLow = CylinderHigh = DriveHead = Error = 0;
    BusyUntil = 0;
    SpinOrigin = clock::NowNs();
    NextScripted = 0;
    Verifies = 0;
    if (Config.present) ports::Register(DataPort, StatusPort, Read, Write);
}

int VerifyCommands() { return Verifies; }

}  // namespace platform::disk_controller
