#include "platform/chips/lpt.h"

#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/ports.h"

namespace platform::lpt {
namespace {

struct Registers {
    uint16_t base = 0;
    uint8_t data = 0, status = 0, control = 0;
};
Registers Adapters[3];

Registers* Find(uint16_t port) {
    for (Registers& a : Adapters)
        if (a.base && port >= a.base && port < a.base + 3) return &a;
    return nullptr;
}

uint8_t Read(uint16_t port) {
    Registers* a = Find(port);
    if (!a) return 0xFF;
    switch (port - a->base) {
        case 0: return a->data;                      // the latch gives back what was written
        case 1: return a->status;                    // what the printer lines say
        default: return uint8_t(0xE0 | a->control);  // unused upper bits read high
    }
}

void Write(uint16_t port, uint8_t v) {
    Registers* a = Find(port);
    if (!a) return;
    if (port == a->base) a->data = v;
    if (port == a->base + 2) a->control = uint8_t(v & 0x1F);
}

}  // namespace

void Boot(const MachineConfig& c) {
    int count = 0;
    for (int i = 0; i < 3; ++i) bda::SetWord(uint16_t(bda::LptPorts + 2 * i), 0);
    for (int i = 0; i < 3; ++i) {
        const ParallelConfig& cfg = c.ports.lpt[i];
        // After the BIOS initialised the printer: strobe low, no auto feed, init high,
        // printer selected.
        Adapters[i] = Registers{cfg.base, 0x00, cfg.status, 0x0C};
        if (!cfg.base) continue;
        ports::Register(cfg.base, uint16_t(cfg.base + 2), Read, Write);
        bda::SetWord(uint16_t(bda::LptPorts + 2 * count), cfg.base);
        ++count;
    }
    uint16_t eq = bda::GetWord(bda::EquipmentWord);
    bda::SetWord(bda::EquipmentWord, uint16_t((eq & ~0xC000) | (count << 14)));
}

}  // namespace platform::lpt
