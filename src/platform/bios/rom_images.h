#pragma once
// The ROM images of the upper memory area, built at boot: the system ROM's copyright
// notice and cassette BASIC, the video BIOS at C000h and the other adapters' ROMs.
#include <cstdint>

namespace platform {
struct MachineConfig;
struct OptionRomImage;
namespace rom {

constexpr uint16_t VideoBiosSegment = 0xC000;
constexpr uint16_t BasicSegment = 0xF600;
constexpr uint16_t SystemCopyrightOffset = 0xE000;  // in segment F000h, as the AT has it
constexpr uint16_t SystemCopyrightRoom = 0x5A;      // up to the reset entry at E05Bh

void Boot(const MachineConfig& config);

// Writes one adapter ROM: signature, size, entry jump, text, date and checksum, and marks
// its extent as ROM.
void BuildOptionRom(const OptionRomImage& image);

}  // namespace rom
}  // namespace platform
