#include "platform/bios_equipment.h"

#include "platform/bda.h"
#include "platform/machine.h"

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
    } else {
        uint16_t eq = bda::GetWord(bda::EquipmentWord);
        p.drives = (eq & 1) ? uint8_t(((eq >> 6) & 3) + 1) : 0;
        p.carry = drive >= p.drives;
        p.status = p.carry ? 0x01 : 0x00;
    }
    return p;
}

}  // namespace platform::bios
