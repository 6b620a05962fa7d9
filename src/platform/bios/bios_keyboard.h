#pragma once
// BIOS keyboard service (INT 16h). Key words: scan code high, character low.
#include <cstdint>

namespace platform::bios {

uint16_t ReadKey();              // INT 16h, 00h: waits for a key
bool KeyWaiting(uint16_t* key);  // INT 16h, 01h: ZF clear when a key waits; it stays waiting
// A waiting key was typed before the user could see the screen as it is now: keys
// typed in answer to what is shown are not type-ahead, however fast they come.
bool KeyTypedAhead();

}  // namespace platform::bios
