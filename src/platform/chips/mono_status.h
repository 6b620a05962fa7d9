#pragma once
// The status register of a monochrome display adapter or Hercules card, port 3BAh.
// Bits 0 (horizontal retrace) and 3 (video) change all the time on both cards; only
// the Hercules card shows vertical retrace, in bit 7. Without a monochrome card the
// port is not there and reads FFh.
#include <cstdint>

namespace platform {
struct MachineConfig;
namespace monostatus {

constexpr uint16_t Port = 0x3BA;
constexpr uint8_t VerticalRetraceBit = 0x80;

// Puts the register on its port when the config has a monochrome card.
void Boot(const MachineConfig& config);

}  // namespace monostatus
}  // namespace platform
