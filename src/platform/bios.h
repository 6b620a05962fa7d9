#pragma once
// The model PC's BIOS: its services and its boot.
#include "platform/bios_equipment.h"
#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"

namespace platform {
struct MachineConfig;
// Interrupt vectors, BIOS data area, system ROM image and video mode from the config.
void BootBios(const MachineConfig& config);
// Points interrupt vector v at seg:off (boot and drivers; ROM protection does not apply).
void SetInterruptVector(uint8_t v, uint16_t seg, uint16_t off);

// Where the BIOS keeps an IRET for vectors that have no service behind them.
constexpr uint16_t RomSegment = 0xF000;
constexpr uint16_t DummyIretOffset = 0xFF53;
}  // namespace platform
