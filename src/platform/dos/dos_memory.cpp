#include "platform/dos/dos_memory.h"

#include "platform/board/memory.h"

namespace platform::dos {
namespace {
uint16_t First = 0, Kernel = 0, CommandPspSeg = 0, ProgramPspSeg = 0, ProgramData = 0;
}  // namespace

Mcb ReadMcb(uint16_t seg) {
    return Mcb{seg, char(mem::ReadByte(seg, 0)), mem::ReadWord(seg, 1), mem::ReadWord(seg, 3)};
}

void WriteMcb(const Mcb& m, const char* name) {
    mem::WriteByte(m.segment, 0, uint8_t(m.kind));
    mem::WriteWord(m.segment, 1, m.owner);
    mem::WriteWord(m.segment, 3, m.size);
    if (name) {
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            if (!ended && !name[i]) ended = true;
            mem::WriteByte(m.segment, uint16_t(8 + i), ended ? 0 : uint8_t(name[i]));
        }
    }
}

uint16_t FirstMcb() { return First; }
uint16_t ProgramPsp() { return ProgramPspSeg; }
uint16_t ProgramDataSegment() { return ProgramData; }
uint16_t CommandPsp() { return CommandPspSeg; }
uint16_t KernelDataSegment() { return Kernel; }

void BootMemory(uint16_t firstMcb, uint16_t kernelData, uint16_t commandPsp, uint16_t programPsp,
                uint16_t programData) {
    First = firstMcb;
    Kernel = kernelData;
    CommandPspSeg = commandPsp;
    ProgramPspSeg = programPsp;
    ProgramData = programData;
    mem::WriteWord(Kernel, uint16_t(ListOfListsOffset - 2), First);
}

uint16_t Allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
    uint16_t best = 0;
    for (uint16_t seg = First;;) {
        Mcb m = ReadMcb(seg);
        if (m.kind != 'M' && m.kind != 'Z') return ErrMcbDestroyed;
        if (m.owner == 0) {
            // Join the free blocks that follow, as DOS does while it searches.
            while (m.kind == 'M') {
                Mcb next = ReadMcb(uint16_t(seg + 1 + m.size));
                if (next.owner != 0 || (next.kind != 'M' && next.kind != 'Z')) break;
                m.size = uint16_t(m.size + 1 + next.size);
                m.kind = next.kind;
                WriteMcb(m);
            }
            if (m.size >= paragraphs) {
                if (m.size > paragraphs) {
                    // Split: the rest stays free behind the new block.
                    Mcb rest{uint16_t(seg + 1 + paragraphs), m.kind, 0,
                             uint16_t(m.size - paragraphs - 1)};
                    WriteMcb(rest, "");
                    m.kind = 'M';
                    m.size = paragraphs;
                }
                m.owner = ProgramPspSeg;
                WriteMcb(m);
                if (segment) *segment = uint16_t(seg + 1);
                return 0;
            }
            if (m.size > best) best = m.size;
        }
        if (m.kind == 'Z') break;
        seg = uint16_t(seg + 1 + m.size);
    }
    if (largest) *largest = best;
    return ErrNoMemory;
}

uint16_t Free(uint16_t segment) {
    for (uint16_t seg = First;;) {
        Mcb m = ReadMcb(seg);
        if (m.kind != 'M' && m.kind != 'Z') return ErrMcbDestroyed;
        if (uint16_t(seg + 1) == segment) {
            m.owner = 0;
            WriteMcb(m);
            return 0;
        }
        if (m.kind == 'Z') return ErrBadBlock;
        seg = uint16_t(seg + 1 + m.size);
    }
}

}  // namespace platform::dos
