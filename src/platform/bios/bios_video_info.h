#pragma once
// What the video BIOS tells about the adapter (INT 10h 12h, 1Ah).
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace bios {

// Sets the EGA information byte (0040:0087).
void BootVideoInfo(const MachineConfig& config);

// INT 10h, 12h, BL = 10h: EGA information. BH 0 colour / 1 monochrome, BL memory
// (0 64 KB - 3 256 KB), CH feature bits, CL switches. Without an EGA or VGA BIOS the
// registers come back as they went in.
void GetEgaInformation(uint8_t* bh, uint8_t* bl, uint8_t* ch, uint8_t* cl);

// INT 10h, 1Ah, AL = 00h: read display combination. AL 1Ah when supported, BL the
// active display, BH the alternate; without support AL is unchanged.
void ReadDisplayCombination(uint8_t* al, uint8_t* bl, uint8_t* bh);

}  // namespace bios
}  // namespace platform
