#pragma once
// Keys as the BIOS delivers them (scan code high, character low), and the help key.
#include <cstdint>

namespace ui {

using KeyCode = uint16_t;

namespace scan {
constexpr uint8_t Esc = 0x01;
constexpr uint8_t Digit1 = 0x02;  // digit keys 1-9 of the main row: 02h-0Ah
constexpr uint8_t Digit9 = 0x0A;
constexpr uint8_t Enter = 0x1C;
constexpr uint8_t F1 = 0x3B;
constexpr uint8_t F5 = 0x3F, F6 = 0x40, F7 = 0x41, F10 = 0x44;
constexpr uint8_t Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, Down = 0x50, PgDn = 0x51;
}  // namespace scan

constexpr uint8_t ScanOf(KeyCode k) { return uint8_t(k >> 8); }
constexpr uint8_t CharOf(KeyCode k) { return uint8_t(k); }

// The help topic F1 opens; the empty text means no help here. Every screen sets it
// before it waits for keys and sets it back afterwards.
extern const char* CurrentHelpTopic;

// Sets CurrentHelpTopic for a scope and puts the previous topic back at its end, for
// the dialogs that return to whatever topic their caller had. A program end leaves it
// as it stands (the test machine ends a run with an exception; the PC just stops).
struct ScopedHelpTopic {
    explicit ScopedHelpTopic(const char* topic);
    ~ScopedHelpTopic();
    ScopedHelpTopic(const ScopedHelpTopic&) = delete;
    ScopedHelpTopic& operator=(const ScopedHelpTopic&) = delete;
    const char* previous;
    int exceptions;
};

// Discards type-ahead, then waits for a key; F1 opens the help viewer and is never
// returned.
KeyCode GetKey();

// Throws away every key that is already waiting.
void DiscardTypeAhead();

}  // namespace ui
