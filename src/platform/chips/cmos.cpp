#include "platform/chips/cmos.h"

#include <array>

#include "platform/board/machine.h"
#include "platform/board/ports.h"

namespace platform::cmos {
namespace {

std::array<uint8_t, Registers> Ram{};
uint8_t Index = 0;

uint8_t ReadPort(uint16_t port) {
    if (port == IndexPort) return 0xFF;  // the index register is write-only
    return Ram[Index % Registers];
}

void WritePort(uint16_t port, uint8_t value) {
    if (port == IndexPort) {
        Index = value & 0x7F;  // bit 7 masks NMI; it is not part of the address
        return;
    }
    Ram[Index % Registers] = value;
}

void SetChecksum() {
    // The BIOS checks registers 10h-2Dh against the sum kept in 2Eh (high) and 2Fh.
    uint16_t sum = 0;
    for (int r = 0x10; r <= 0x2D; ++r) sum = uint16_t(sum + Ram[r]);
    Ram[0x2E] = uint8_t(sum >> 8);
    Ram[0x2F] = uint8_t(sum);
}

}  // namespace

void Boot(const MachineConfig& c) {
    Ram.fill(0);
    Index = 0;
    Ram[0x0A] = 0x26;  // 32.768 kHz time base, 1024 Hz periodic rate
    Ram[0x0B] = 0x02;  // 24-hour clock, BCD
    Ram[0x0D] = 0x80;  // battery good, contents valid
    Ram[0x10] = c.cmos.disketteTypes;
    Ram[0x12] = c.cmos.fixedDiskTypes;
    // Equipment byte: diskette drives, video kind and coprocessor as the equipment word has them.
    Ram[0x14] = uint8_t(c.equipmentWord & 0xF3);
    Ram[0x15] = uint8_t(c.baseMemoryKb);
    Ram[0x16] = uint8_t(c.baseMemoryKb >> 8);
    Ram[0x17] = Ram[0x30] = uint8_t(c.cmos.extendedMemoryKb);
    Ram[0x18] = Ram[0x31] = uint8_t(c.cmos.extendedMemoryKb >> 8);
    Ram[0x19] = c.cmos.fixedDiskExtTypes[0];
    Ram[0x1A] = c.cmos.fixedDiskExtTypes[1];
    Ram[0x32] = 0x19;  // century, BCD
    SetChecksum();
    ports::Register(IndexPort, DataPort, ReadPort, WritePort);
}

}  // namespace platform::cmos
