#pragma once
// Fields of the BIOS data area (segment 0040h), one name each.
#include <cstdint>

namespace platform::bda {

constexpr uint16_t Segment = 0x0040;

constexpr uint16_t ComPorts = 0x00;        // 4 words: I/O addresses of COM1-COM4
constexpr uint16_t LptPorts = 0x08;        // 3 words: I/O addresses of LPT1-LPT3
constexpr uint16_t EquipmentWord = 0x10;   // word, as INT 11h returns it
constexpr uint16_t MemorySizeKb = 0x13;    // word, as INT 12h returns it
constexpr uint16_t KeyboardFlags = 0x17;   // byte
constexpr uint16_t VideoMode = 0x49;       // byte
constexpr uint16_t ScreenColumns = 0x4A;   // word
constexpr uint16_t PageSize = 0x4C;        // word, bytes per display page
constexpr uint16_t PageOffset = 0x4E;      // word, start of the active page
constexpr uint16_t CursorPos0 = 0x50;      // 8 words, one per page: row high, column low
constexpr uint16_t CursorShape = 0x60;     // word: start line high, end line low
constexpr uint16_t ActivePage = 0x62;      // byte
constexpr uint16_t CrtcBase = 0x63;        // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t TickCount = 0x6C;       // dword, ticks since midnight
constexpr uint16_t MidnightFlag = 0x70;    // byte
constexpr uint16_t FixedDiskCount = 0x75;  // byte
constexpr uint16_t LastScreenRow = 0x84;   // byte, rows - 1 (EGA and later)
constexpr uint16_t EgaInfo = 0x87;         // byte: EGA memory and display bits

uint8_t GetByte(uint16_t field);
uint16_t GetWord(uint16_t field);
uint32_t GetDword(uint16_t field);
void SetByte(uint16_t field, uint8_t v);
void SetWord(uint16_t field, uint16_t v);
void SetDword(uint16_t field, uint32_t v);

}  // namespace platform::bda
