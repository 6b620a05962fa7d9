#pragma once
// BIOS fixed disk service (INT 13h) for drives 80h and 81h. Cylinder and sector travel
// in CX as the BIOS packs them: CH the low 8 bits of the cylinder, CL bits 6-7 its bits
// 8-9 and bits 0-5 the sector. Function 08h, the drive parameters, is
// GetDriveParameters beside the equipment list.
#include <cstdint>

namespace platform::bios {

struct DiskResult {
    bool carry = true;   // set on error
    uint8_t status = 0;  // AH: 0 on success
};

constexpr uint16_t PackCylinderSector(uint16_t cylinder, uint8_t sector) {
    return uint16_t(((cylinder & 0xFF) << 8) | ((cylinder >> 2) & 0xC0) | (sector & 0x3F));
}
constexpr uint16_t CylinderOf(uint16_t cx) { return uint16_t((cx >> 8) | ((cx & 0xC0) << 2)); }
constexpr uint8_t SectorOf(uint16_t cx) { return uint8_t(cx & 0x3F); }

// INT 13h, 02h: read AL sectors from CH/CL/DH of drive DL into ES:BX
DiskResult ReadSectors(uint8_t count, uint8_t drive, uint8_t head, uint16_t cx, uint16_t es,
                       uint16_t bx);
// INT 13h, 0Ch: seek to the cylinder of CH/CL
DiskResult Seek(uint8_t drive, uint8_t head, uint16_t cx);

}  // namespace platform::bios
