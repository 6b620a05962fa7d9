#pragma once
// BIOS time of day (INT 1Ah): the tick count kept at 0040:006Ch.
#include <cstdint>

namespace platform {
struct MachineConfig;
}

namespace platform::bios {

void BootTime(const MachineConfig& config);

// INT 1Ah, 00h: read the tick count. CX high word, DX low word; AL (the result) is
// the midnight flag, cleared by the read.
uint8_t ReadTickCount(uint16_t* cx, uint16_t* dx);
// INT 1Ah, 01h: set the tick count.
void SetTickCount(uint16_t cx, uint16_t dx);

}  // namespace platform::bios
