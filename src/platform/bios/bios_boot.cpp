#include <algorithm>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/chips/fixed_disk.h"

namespace platform {
namespace {

// Entry points of the BIOS services in the system ROM image. Nothing executes them;
// they only have to look like code to programs that inspect vectors.
struct Service {
    uint8_t vector;
    uint16_t offset;
};
constexpr Service Services[] = {
    {0x08, 0xFEA5}, {0x09, 0xE987}, {0x10, 0xF065}, {0x11, 0xF84D}, {0x12, 0xF841},
    {0x13, 0xEC59}, {0x14, 0xE739}, {0x15, 0xF859}, {0x16, 0xE82E}, {0x17, 0xEFD2},
    {0x19, 0xE6F2}, {0x1A, 0xFE6E}, {0x1E, 0xEFC7},
};

}  // namespace

void SetInterruptVector(uint8_t v, uint16_t seg, uint16_t off) {
    mem::Poke(uint32_t(v) * 4 + 0, uint8_t(off));
    mem::Poke(uint32_t(v) * 4 + 1, uint8_t(off >> 8));
    mem::Poke(uint32_t(v) * 4 + 2, uint8_t(seg));
    mem::Poke(uint32_t(v) * 4 + 3, uint8_t(seg >> 8));
}

void bios::Boot(const MachineConfig& c) {
    using namespace bios;
    constexpr uint32_t Rom = uint32_t(RomSegment) << 4;
    mem::SetRom(Rom, 0x10000, true);
    mem::Poke(Rom + DummyIretOffset, 0xCF);  // IRET
    for (int v = 0; v < 256; ++v) SetInterruptVector(uint8_t(v), RomSegment, DummyIretOffset);
    for (const Service& s : Services) {
        mem::Poke(Rom + s.offset, 0xFB);  // STI, as service entries start
        SetInterruptVector(s.vector, RomSegment, s.offset);
    }
    // The reset vector, the release date and the model bytes at the top of the ROM.
    const uint8_t jump[5] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};  // JMP F000:E05B
    mem::PokeBlock(Rom + ResetVectorOffset, jump, sizeof jump);
    mem::PokeBlock(Rom + DateOffset, c.romDate, 8);
    mem::Poke(Rom + SubmodelByteOffset, c.submodelByte);
    mem::Poke(Rom + ModelByteOffset, c.modelByte);

    bda::SetWord(bda::EquipmentWord, c.equipmentWord);
    bda::SetWord(bda::MemorySizeKb, c.baseMemoryKb);
    bda::SetByte(bda::FixedDiskCount,
                 uint8_t(std::min<size_t>(c.disks.fixed.size(), disk::MaxFixedDisks)));
    bda::SetDword(bda::TickCount, 0);
    bios::SetVideoMode(c.startVideoMode);
}

uint8_t bios::ReadModelByte() { return mem::ReadByte(bios::RomSegment, bios::ModelByteOffset); }

}  // namespace platform
