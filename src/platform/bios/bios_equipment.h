#pragma once
// BIOS equipment list (INT 11h), memory size (INT 12h) and fixed disk parameters (INT 13h).
#include <cstdint>

namespace platform::bios {

uint16_t EquipmentList();  // INT 11h
uint16_t MemorySizeKb();   // INT 12h

struct DriveParameters {
    bool carry = true;    // set on error
    uint8_t status = 0;   // AH
    uint8_t drives = 0;   // DL: number of drives of this kind
    uint8_t maxHead = 0;  // DH
    uint16_t cx = 0;  // CH low 8 bits of highest cylinder, CL bits 6-7 its high bits, 0-5 sectors
};
DriveParameters GetDriveParameters(uint8_t drive);  // INT 13h, 08h

}  // namespace platform::bios
