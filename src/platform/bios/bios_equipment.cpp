#include "platform/bios/bios_equipment.h"

#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/chips/fixed_disk.h"

namespace platform::bios {

uint16_t EquipmentList() { return bda::GetWord(bda::EquipmentWord); }

uint16_t MemorySizeKb() { return bda::GetWord(bda::MemorySizeKb); }

DriveParameters GetDriveParameters(uint8_t drive) {
    DriveParameters p;
    if (drive >= 0x80) {
        p.drives = bda::GetByte(bda::FixedDiskCount);
        // Without a disk behind the number the BIOS answers "no such drive" but still
        // reports how many fixed disks there are.
        p.carry = (drive - 0x80) >= p.drives;
        p.status = p.carry ? 0x07 : 0x00;
        if (!p.carry) {
            const disk::Geometry g = disk::GeometryOf(drive - 0x80);
            const uint16_t highest = g.cylinders ? uint16_t(g.cylinders - 1) : 0;
            p.maxHead = g.heads ? uint8_t(g.heads - 1) : 0;
            p.cx = uint16_t(((highest & 0xFF) << 8) | ((highest >> 2) & 0xC0) |
                            (g.sectorsPerTrack & 0x3F));
        }
    } else {
        uint16_t eq = bda::GetWord(bda::EquipmentWord);
        p.drives = (eq & 1) ? uint8_t(((eq >> 6) & 3) + 1) : 0;
        p.carry = drive >= p.drives;
        p.status = p.carry ? 0x01 : 0x00;
    }
    return p;
}

}  // namespace platform::bios
