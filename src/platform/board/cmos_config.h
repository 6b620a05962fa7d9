#pragma once
// Configuration of the model PC: CMOS memory contents.
#include <cstdint>

namespace platform {

struct CmosConfig {
    uint16_t extendedMemoryKb = 384;  // registers 17h/18h (and 30h/31h)
    uint8_t disketteTypes = 0x40;     // register 10h: drive A high nibble, B low (4: 1.44 MB)
    uint8_t fixedDiskTypes = 0x00;    // register 12h: drive C high nibble, D low (Fh: see 19h/1Ah)
    uint8_t fixedDiskExtTypes[2] = {0, 0};  // registers 19h and 1Ah
};

}  // namespace platform
