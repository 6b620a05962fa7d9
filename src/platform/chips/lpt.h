#pragma once
// Printer adapters: data (base+0), status (base+1) and control (base+2) registers.
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace lpt {

// Registers the adapters' ports, and fills LPT1-LPT3 of the BIOS data area and the
// printer count of the equipment word (bits 14-15).
void Boot(const MachineConfig& config);

}  // namespace lpt
}  // namespace platform
