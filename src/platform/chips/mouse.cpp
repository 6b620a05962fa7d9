#include "platform/chips/mouse.h"

#include "platform/board/machine.h"
#include "platform/board/memory.h"

namespace platform::mouse {
namespace {

// The driver's state that a reset puts back: pointer hidden in the screen's centre.
struct State {
    bool installed = false;
    uint16_t buttons = 0;
    int16_t x = 320, y = 100;
    int hideCount = 1;
};
State Driver;

}  // namespace

void Boot(const MachineConfig& c) {
    Driver = State{};
    if (c.mouse.buttons == 0) return;
    Driver.installed = true;
    Driver.buttons = c.mouse.buttons;
    const uint32_t entry = mem::Linear(DriverSegment, DriverEntry);
    // A short jump over the driver's signature, as resident drivers begin.
    const uint8_t code[] = {0xEB, 0x06, 'M', 'O', 'U', 'S', 'E', 0x00, 0xFB, 0xCF};
    mem::PokeBlock(entry, code, sizeof code);
    mem::Poke(0x33 * 4 + 0, uint8_t(DriverEntry));
    mem::Poke(0x33 * 4 + 1, uint8_t(DriverEntry >> 8));
    mem::Poke(0x33 * 4 + 2, uint8_t(DriverSegment));
    mem::Poke(0x33 * 4 + 3, uint8_t(DriverSegment >> 8));
}

uint16_t Reset(uint16_t* buttons) {
    if (!Driver.installed) {
        if (buttons) *buttons = 0;
        return 0x0000;
    }
    const uint16_t count = Driver.buttons;
    Driver = State{};
    Driver.installed = true;
    Driver.buttons = count;
    if (buttons) *buttons = count;
    return 0xFFFF;
}

}  // namespace platform::mouse
