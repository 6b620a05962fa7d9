#pragma once
// The mouse driver (INT 33h), loaded with DOS when a mouse is configured.
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace mouse {

// Where the driver sits: among the device drivers inside the DOS kernel's block.
constexpr uint16_t DriverSegment = 0x0360;
constexpr uint16_t DriverEntry = 0x0000;

// With a mouse configured, places the driver and points the INT 33h vector at it.
void Boot(const MachineConfig& config);

// INT 33h, 00h: reset driver. AX FFFFh when installed, BX the number of buttons.
uint16_t Reset(uint16_t* buttons);

}  // namespace mouse
}  // namespace platform
