#pragma once
// DOS console output (INT 21h 02h and 09h) through the console device: the ANSI console
// driver when one is loaded, else the plain console, which writes with the BIOS teletype.
#include <cstdint>

namespace platform {
struct MachineConfig;
}

namespace platform::dos {

void BootConsole(const MachineConfig& config);

void CharOutput(uint8_t ch);  // INT 21h, 02h: DL
// INT 21h, 09h: DS:DX, the text up to (without) the first "$". The characters of a text
// without one are written as far as its terminating zero, where DOS would run on.
void StringOutput(const char* text);

}  // namespace platform::dos
