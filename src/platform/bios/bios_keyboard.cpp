#include "platform/bios/bios_keyboard.h"

#include "platform/board/machine.h"

namespace platform::bios {

uint16_t ReadKey() {
    ShowScreen(true);
    return GetSurroundings().readKey ? GetSurroundings().readKey() : 0;
}

bool KeyWaiting(uint16_t* key) {
    uint16_t k = 0;
    bool waiting = GetSurroundings().peekKey && GetSurroundings().peekKey(&k);
    if (key) *key = waiting ? k : 0;
    return waiting;
}

bool KeyTypedAhead() {
    if (GetSurroundings().typedAhead) return GetSurroundings().typedAhead();
    return KeyWaiting(nullptr);
}

}  // namespace platform::bios
