#pragma once
// 8250/16450 UARTs: the registers at base+0 to base+7 of each configured adapter.
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace uart {

// Registers the adapters' ports, and fills COM1-COM4 of the BIOS data area and the
// serial port count of the equipment word (bits 9-11).
void Boot(const MachineConfig& config);

}  // namespace uart
}  // namespace platform
