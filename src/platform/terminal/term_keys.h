#pragma once
// Terminal input to BIOS key words (scan code high, character low), US keyboard.
// Pure functions, so the whole table can be checked without a terminal.
#include <cstdint>
#include <vector>

namespace platform::term {

// One item as ncurses' wget_wch delivers it: a character (Unicode) or, with
// `function` set, a KEY_* code of a key the terminal's description knows.
struct TermInput {
    int code = 0;
    bool function = false;
};

constexpr int EscCode = 27;

// A burst starts with ESC and holds what followed it within the ESC delay. True once
// nothing more belongs to it: a lone ESC waits for one more item; ESC [ and ESC O wait
// for the final byte of their sequence.
bool BurstComplete(const std::vector<TermInput>& burst);

// The key words of a burst (or of a single item), in order. Items that make no key
// (unknown sequences, mouse or resize codes) give nothing.
std::vector<uint16_t> DecodeKeys(const std::vector<TermInput>& burst);

// A single item on its own; 0 when it is no key.
uint16_t TranslateKey(TermInput in);

// Bracketed paste: the terminal sends ESC [ 200 ~ before pasted text and ESC [ 201 ~
// after it.
enum class PasteMark { None, Start, End };
PasteMark PasteMarkOf(const std::vector<TermInput>& burst);
// True while the burst may still grow into one of the marks (it is the start of one).
bool PasteMarkBegun(const std::vector<TermInput>& burst);

// The terminal's answer to a cursor-position report request: ESC [ row ; column R.
// Its shape is also that of F3 with modifiers on some terminals, so it is told apart
// only while an answer is awaited.
bool IsPositionReport(const std::vector<TermInput>& burst);

// An item of pasted text: a character as typed, a line break (CR or LF) as Enter.
// Anything else (ESC, other control characters, key codes) gives 0: pasted text never
// acts as a command key.
uint16_t PastedKey(TermInput in);

}  // namespace platform::term
