#pragma once
// The model PC's BIOS: its services and its boot.
#include "platform/bios/bios_equipment.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/bios/bios_video.h"

namespace platform {
struct MachineConfig;
namespace bios {
// Interrupt vectors, BIOS data area, system ROM image and video mode from the config.
void Boot(const MachineConfig& config);
}  // namespace bios
// Points interrupt vector v at seg:off (boot and drivers; ROM protection does not apply).
void SetInterruptVector(uint8_t v, uint16_t seg, uint16_t off);

namespace bios {
// The system ROM and what sits at fixed places in it.
constexpr uint16_t RomSegment = 0xF000;
constexpr uint16_t DummyIretOffset = 0xFF53;  // an IRET for vectors with no service behind them
constexpr uint16_t ResetVectorOffset = 0xFFF0;
constexpr uint16_t DateOffset = 0xFFF5;  // release date, mm/dd/yy
constexpr uint16_t SubmodelByteOffset = 0xFFFD;
constexpr uint16_t ModelByteOffset = 0xFFFE;  // FFh PC, FEh XT, FCh AT...

// The model byte at F000:FFFEh, read from the ROM as it stands.
uint8_t ReadModelByte();
}  // namespace bios
}  // namespace platform
