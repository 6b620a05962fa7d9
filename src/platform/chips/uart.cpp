#include "platform/chips/uart.h"

#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/ports.h"

namespace platform::uart {
namespace {

// The registers a program can see. Nothing is ever sent or received: the model has
// no line behind it, so the receive buffer stays empty and the transmitter idle.
struct Registers {
    uint16_t base = 0;
    uint16_t divisor = 0;
    uint8_t lcr = 0, ier = 0, mcr = 0, scratch = 0;
};
Registers Uarts[4];

Registers* Find(uint16_t port) {
    for (Registers& u : Uarts)
        if (u.base && port >= u.base && port < u.base + 8) return &u;
    return nullptr;
}

constexpr uint8_t Dlab = 0x80;  // LCR bit 7: base+0 and base+1 are the divisor latch

uint8_t Read(uint16_t port) {
    Registers* u = Find(port);
    if (!u) return 0xFF;
    switch (port - u->base) {
        case 0: return (u->lcr & Dlab) ? uint8_t(u->divisor) : 0x00;  // RBR: no data
        case 1: return (u->lcr & Dlab) ? uint8_t(u->divisor >> 8) : u->ier;
        case 2: return 0x01;  // IIR: no interrupt pending
        case 3: return u->lcr;
        case 4: return u->mcr;
        case 5: return 0x60;  // LSR: transmitter empty, nothing received
        case 6: return 0x00;  // MSR: no modem lines
        default: return u->scratch;
    }
}

void Write(uint16_t port, uint8_t v) {
    Registers* u = Find(port);
    if (!u) return;
    switch (port - u->base) {
        case 0:
            if (u->lcr & Dlab) u->divisor = uint16_t((u->divisor & 0xFF00) | v);
            break;  // a transmitted byte goes nowhere
        case 1:
            if (u->lcr & Dlab)
                u->divisor = uint16_t((u->divisor & 0x00FF) | (v << 8));
            else
                u->ier = uint8_t(v & 0x0F);
            break;
        case 3: u->lcr = v; break;
        case 4: u->mcr = uint8_t(v & 0x1F); break;
        case 7: u->scratch = v; break;
        default: break;  // FCR (no FIFO on a 16450), LSR and MSR take no writes
    }
}

}  // namespace

void Boot(const MachineConfig& c) {
    // The BIOS lists the adapters it found without gaps: COM1 is the first of them.
    int count = 0;
    for (int i = 0; i < 4; ++i) bda::SetWord(uint16_t(bda::ComPorts + 2 * i), 0);
    for (int i = 0; i < 4; ++i) {
        const UartConfig& cfg = c.ports.com[i];
        Uarts[i] = Registers{cfg.base, cfg.divisor, uint8_t(cfg.lcr & 0x7F), 0, 0, 0};
        if (!cfg.base) continue;
        ports::Register(cfg.base, uint16_t(cfg.base + 7), Read, Write);
        bda::SetWord(uint16_t(bda::ComPorts + 2 * count), cfg.base);
        ++count;
    }
    uint16_t eq = bda::GetWord(bda::EquipmentWord);
    bda::SetWord(bda::EquipmentWord, uint16_t((eq & ~0x0E00) | (count << 9)));
}

}  // namespace platform::uart
