#pragma once
// The CMOS RAM of the AT's real-time clock chip: index port 70h, data port 71h.
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace cmos {

constexpr uint16_t IndexPort = 0x70;
constexpr uint16_t DataPort = 0x71;
constexpr int Registers = 64;

// Fills the registers from the config and puts the chip on its ports.
void Boot(const MachineConfig& config);

}  // namespace cmos
}  // namespace platform
