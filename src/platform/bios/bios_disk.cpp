#include "platform/bios/bios_disk.h"

#include <vector>

#include "platform/board/memory.h"
#include "platform/chips/fixed_disk.h"

namespace platform::bios {
namespace {

DiskResult Result(uint8_t status) { return DiskResult{status != disk::StatusOk, status}; }

// Only fixed disks live behind this service here; diskette numbers find no drive.
int DiskOf(uint8_t drive) { return drive >= 0x80 ? drive - 0x80 : -1; }

}  // namespace

DiskResult ReadSectors(uint8_t count, uint8_t drive, uint8_t head, uint16_t cx, uint16_t es,
                       uint16_t bx) {
    const int d = DiskOf(drive);
    if (d < 0 || d >= disk::Count()) return Result(disk::StatusBadCommand);
    const size_t bytes = size_t(count) * disk::SectorBytes;
    // Straight into the buffer when it is plain RAM within its segment, as the BIOS
    // moves the words from the controller; otherwise through the memory's own rules.
    const uint32_t at = mem::Linear(es, bx);
    bool plain = bx + bytes <= 0x10000 && at + bytes <= mem::Size;
    for (uint32_t a = at; plain && a < at + bytes; a += 512) plain = !mem::IsRom(a);
    if (plain && !mem::IsRom(uint32_t(at + bytes - 1)))
        return Result(disk::Read(d, CylinderOf(cx), head, SectorOf(cx), count, mem::Base() + at));
    static std::vector<uint8_t> data;
    data.resize(bytes);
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
