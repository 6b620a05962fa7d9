#include "platform/bios_disk.h"

#include <vector>

#include "platform/fixed_disk.h"
#include "platform/memory.h"

namespace platform::bios {
namespace {

DiskResult Result(uint8_t status) { return DiskResult{status != disk::StatusOk, status}; }

// Only fixed disks live behind this service here; diskette numbers find no drive.
int DiskOf(uint8_t drive) { return drive >= 0x80 ? drive - 0x80 : -1; }

}  // namespace

DiskResult ReadSectors(uint8_t count, uint8_t drive, uint8_t head, uint16_t cx, uint16_t es, uint16_t bx) {
    const int d = DiskOf(drive);
    if (d < 0 || d >= disk::Count()) return Result(disk::StatusBadCommand);
    static std::vector<uint8_t> data;
    data.resize(size_t(count) * disk::SectorBytes);
    const uint8_t status = disk::Read(d, CylinderOf(cx), head, SectorOf(cx), count, data.data());
    if (status == disk::StatusOk) mem::CopyIn(es, bx, data.data(), data.size());
    return Result(status);
}

DiskResult Seek(uint8_t drive, uint8_t, uint16_t cx) {
    const int d = DiskOf(drive);
    if (d < 0 || d >= disk::Count()) return Result(disk::StatusBadCommand);
    return Result(disk::Seek(d, CylinderOf(cx)));
}

}  // namespace platform::bios
