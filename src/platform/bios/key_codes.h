#pragma once
// Keys as the BIOS keyboard service delivers them: a word with the scan code of the key
// in the high byte and its character in the low byte (0 for keys that type none). The
// names of the scan codes and key words, and the US layout: which key types which
// character. Defined once here for the terminal, the program and the tests.
#include <cstdint>

namespace platform::keys {

namespace scan {
constexpr uint8_t Esc = 0x01;
constexpr uint8_t Digit1 = 0x02;  // digit keys 1-9 of the main row: 02h-0Ah, then 0
constexpr uint8_t Digit9 = 0x0A;
constexpr uint8_t Digit0 = 0x0B;
constexpr uint8_t Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Space = 0x39;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F;
constexpr uint8_t F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B,
                  Centre = 0x4C;  // Centre: keypad 5
constexpr uint8_t Right = 0x4D, End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
constexpr uint8_t ShiftF1 = 0x54;  // Shift+F1-F10: 54h-5Dh
constexpr uint8_t F11 = 0x85, F12 = 0x86;
}  // namespace scan

constexpr uint16_t Word(uint8_t scanCode, uint8_t ch) { return uint16_t(scanCode << 8 | ch); }
constexpr uint8_t ScanOf(uint16_t key) { return uint8_t(key >> 8); }
constexpr uint8_t CharOf(uint16_t key) { return uint8_t(key); }

// Key words.
constexpr uint16_t Esc = Word(scan::Esc, 0x1B), Enter = Word(scan::Enter, 0x0D);
constexpr uint16_t Space = Word(scan::Space, ' '), Backspace = Word(scan::Backspace, 0x08);
constexpr uint16_t Tab = Word(scan::Tab, 0x09), ShiftTab = Word(scan::Tab, 0);
constexpr uint16_t F1 = Word(scan::F1, 0), F2 = Word(scan::F2, 0), F3 = Word(scan::F3, 0);
constexpr uint16_t F4 = Word(scan::F4, 0), F5 = Word(scan::F5, 0), F6 = Word(scan::F6, 0);
constexpr uint16_t F7 = Word(scan::F7, 0), F8 = Word(scan::F8, 0), F9 = Word(scan::F9, 0);
constexpr uint16_t F10 = Word(scan::F10, 0), F11 = Word(scan::F11, 0), F12 = Word(scan::F12, 0);
constexpr uint16_t Up = Word(scan::Up, 0), Down = Word(scan::Down, 0);
constexpr uint16_t Left = Word(scan::Left, 0), Right = Word(scan::Right, 0);
constexpr uint16_t PgUp = Word(scan::PgUp, 0), PgDn = Word(scan::PgDn, 0);
constexpr uint16_t Home = Word(scan::Home, 0), End = Word(scan::End, 0),
                   Centre = Word(scan::Centre, 0);
constexpr uint16_t Ins = Word(scan::Ins, 0), Del = Word(scan::Del, 0);

// F1-F10 (n = 1-10) and Shift+F1-F10, which the BIOS numbers in two separate runs.
constexpr uint16_t FunctionKey(int n) { return Word(uint8_t(scan::F1 + n - 1), 0); }
constexpr uint16_t ShiftFunctionKey(int n) { return Word(uint8_t(scan::ShiftF1 + n - 1), 0); }
// A digit key of the main row.
constexpr uint16_t Digit(int d) {
    return Word(d == 0 ? scan::Digit0 : uint8_t(scan::Digit1 + d - 1), uint8_t('0' + d));
}

// US layout: the scan code of the key that types this printable ASCII character,
// shifted or not; 0 for a character that no key types.
uint8_t ScanOfChar(char c);
// The key word of that key with the character, as the BIOS gives it; scan code 0 for a
// character that no key types.
inline uint16_t Char(char c) { return Word(ScanOfChar(c), uint8_t(c)); }

}  // namespace platform::keys
