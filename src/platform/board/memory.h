#pragma once
// The 1 MB real-mode address space of the model PC.
#include <cstddef>
#include <cstdint>

namespace platform::mem {

constexpr uint32_t Size = 0x100000;

// Segment:offset to a linear address with the 20-bit wrap-around of real mode.
constexpr uint32_t Linear(uint16_t seg, uint16_t off) {
    return ((uint32_t(seg) << 4) + off) & (Size - 1);
}

uint8_t* Base();  // the whole 1 MB array, for devices and the front-end

// n bytes of host memory from `from` to `to`, which may overlap, as std::memmove moves
// them, in pieces of 2 KB: the C library moves a larger block with the processor's
// string instruction, which some processors (virtual ones among them) run at less than
// half the speed of its vector loop, and a screen is 4000 bytes.
void MoveBlock(void* to, const void* from, size_t n);

uint8_t ReadByte(uint16_t seg, uint16_t off);
uint16_t ReadWord(uint16_t seg, uint16_t off);  // each byte wraps on its own
uint32_t ReadDword(uint16_t seg, uint16_t off);
// Program writes: ROM areas (C000h-C7FFh video BIOS, option ROMs, F000h system ROM)
// ignore writes, as real ROM does. RAM and the video buffer take them.
void WriteByte(uint16_t seg, uint16_t off, uint8_t v);
void WriteWord(uint16_t seg, uint16_t off, uint16_t v);
void WriteDword(uint16_t seg, uint16_t off, uint32_t v);

// Block copies between the model memory and host buffers (byte by byte with wrap).
void CopyOut(uint16_t seg, uint16_t off, void* dst, size_t n);
void CopyIn(uint16_t seg, uint16_t off, const void* src, size_t n);
// n bytes from seg:from to seg:to, which may overlap (a scroll): as CopyOut into a
// buffer and CopyIn from it, without the buffer.
void Move(uint16_t seg, uint16_t from, uint16_t to, size_t n);

// Writes that also reach ROM: used at boot to build ROM images and by test fixtures.
void Poke(uint32_t linear, uint8_t v);
void PokeBlock(uint32_t linear, const void* src, size_t n);

// Marks a linear range as ROM (writes ignored) or RAM again. Boot marks the ROM images.
void SetRom(uint32_t linear, uint32_t length, bool rom);
bool IsRom(uint32_t linear);

void Clear();  // all RAM zero, no ROM marks (boot)

// The text buffers as the screen shows them: the first 4000 bytes at B000h and at
// B800h, 25 rows of 160 bytes. The writes above mark the rows they touch, so that the
// front-end need not compare the whole screen to find what changed. Writes that go
// around them (the processor's string moves, disk transfers into the array) are not
// seen: the front-end compares the whole screen where those can happen.
constexpr uint32_t TextRowBytes = 160, TextRows = 25;
// Bit r for each row changed, in either buffer, since the last call; clears them. With
// `span` (TextRows of them), also the first and the last cell (0-79) changed in each of
// those rows; the spans of the other rows mean nothing.
struct TextSpan {
    uint8_t first = 0, last = 0;
};
uint32_t TakeTextRowsWritten(TextSpan* span = nullptr);
// Whether any row is marked now (looked at on every call of the output tests).
inline bool TextRowsMarked();
// A BIOS scroll moved a whole 80-column text buffer by one row (+1 up, -1 down): the
// front-end may scroll the terminal instead of drawing every row again. Taken (and
// cleared) as 0 when there was none since the last call, or more than one.
void NoteTextScroll(int by);
int TakeTextScroll();

// The model's memory starts on a page of the host, so that where a block lies in a page
// and in a cache line is the same in every build: a move's speed depends on it.
constexpr size_t HostPage = 4096;

namespace detail {
extern uint32_t TextRowsWritten;                // memory.cpp's
alignas(HostPage) extern uint8_t Memory[Size];  // Base(), for reads inline
}  // namespace detail
inline bool TextRowsMarked() { return detail::TextRowsWritten != 0; }

}  // namespace platform::mem
