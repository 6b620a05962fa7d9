#pragma once
// DOS memory allocation (INT 21h 48h/49h) on a real chain of memory control blocks
// in the model's 640 KB arena, and accessors for the DOS structures in memory.
#include <cstdint>

namespace platform::dos {

constexpr uint16_t ErrMcbDestroyed = 7;
constexpr uint16_t ErrNoMemory = 8;
constexpr uint16_t ErrBadBlock = 9;

// INT 21h, 48h: on success returns 0 and the block's segment; on failure the error
// code and, in *largest, the largest block DOS could give.
uint16_t Allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest = nullptr);
// INT 21h, 49h
uint16_t Free(uint16_t segment);

// Memory control block: 16 bytes in the paragraph before a block.
struct Mcb {
    uint16_t segment;  // of the MCB itself
    char kind;         // 'M', or 'Z' for the last
    uint16_t owner;    // PSP segment of the owner; 0 free, 8 DOS itself
    uint16_t size;     // paragraphs, not counting the MCB
};
Mcb ReadMcb(uint16_t segment);
void WriteMcb(const Mcb& m, const char* name = nullptr);  // name: 8 bytes at +8 (DOS 4 and later)

uint16_t FirstMcb();                            // what the kernel's list of lists points at
uint16_t ProgramPsp();                          // INT 21h, 62h: the running program's prefix
uint16_t ProgramDataSegment();                  // the program's own data segment (DS)
uint16_t CommandPsp();                          // the command interpreter's prefix
uint16_t KernelDataSegment();                   // DOS kernel data (the list of lists lives here)
constexpr uint16_t ListOfListsOffset = 0x0026;  // INT 21h, 52h: ES:BX; first MCB at BX-2

void BootMemory(uint16_t firstMcb, uint16_t kernelData, uint16_t commandPsp, uint16_t programPsp,
                uint16_t programData);

}  // namespace platform::dos
