#pragma once
// BIOS video service (INT 10h) on the model's text buffer.
#include <cstdint>

namespace platform::bios {

constexpr uint16_t ColourSegment = 0xB800;
constexpr uint16_t MonoSegment = 0xB000;

void SetVideoMode(uint8_t mode);                                  // INT 10h, 00h
void SetCursorShape(uint16_t shape);                              // INT 10h, 01h: CX
void SetCursorPos(uint8_t page, uint16_t pos);                    // INT 10h, 02h: DH row, DL col
void GetCursorPos(uint8_t page, uint16_t* pos, uint16_t* shape);  // INT 10h, 03h
void SelectPage(uint8_t page);                                    // INT 10h, 05h
// INT 10h, 06h / 07h: scroll a window up / down by lines; 0 lines blanks it.
void ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);
void ScrollDown(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right);
uint16_t ReadCell(uint8_t page);  // INT 10h, 08h: AH attr, AL char
void WriteCharAttr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);  // INT 10h, 09h
void Teletype(uint8_t page, uint8_t ch, uint8_t colour);                     // INT 10h, 0Eh
void GetVideoMode(uint8_t* mode, uint8_t* columns, uint8_t* page);           // INT 10h, 0Fh

// Where the text buffer of the current mode lives (B000h in mode 7, B800h otherwise).
uint16_t TextSegment();
bool IsTextMode(uint8_t mode);

}  // namespace platform::bios
