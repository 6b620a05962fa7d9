#pragma once
// Memory and ROM queries of the RAM/ROM page, also asked by other pages and tests.
// Sizes are 16-bit kilobyte counts; FFFFh means no figure (shown as dashes).
#include <cstddef>
#include <cstdint>

namespace hwinfo {

constexpr uint16_t NoFigure = 0xFFFF;

uint16_t BaseMemoryKb();        // INT 12h
uint16_t ProgramCodeSegment();  // where the program's code was loaded
uint16_t ProgramFreeKb();       // whole KB from the program's code to the top of base memory
uint16_t EmsFreeKb();
uint16_t EmsTotalKb();
uint16_t EmsHandleCount();
void PrintEmsVersion();  // "4.0" at the cursor; nothing without expanded memory
uint16_t ExtendedMemoryKb();
uint8_t ReadCmos(uint8_t reg);

// Segments with a ROM signature, every 1 KB from C000h up to FF80h, ascending.
struct OptionRomList {
    uint16_t segments[254];
    uint16_t count;
};
OptionRomList FindOptionRoms();

// The text after "COPYRIGHT" or "COPR." in the first `length` bytes of the ROM at
// segment:0000, or "<none found>". The copy stops at the buffer's end.
void RomCopyrightText(uint16_t segment, uint16_t length, char* buffer, size_t size);
// The eight characters 11 bytes before segment:length, or "<none>" without a slash.
void RomDateText(uint16_t segment, uint16_t length, char buffer[9]);

const char* RomFunctionName(uint16_t segment);
const char* ModelName(uint8_t modelByte);
bool BasicInRom();  // INT 18h leads to F600:0000

}  // namespace hwinfo
