#pragma once
// The ANSI console driver: the console device that interprets escape sequences in DOS
// console output. It understands ESC [ row ; column H or f (1-based; 0 or nothing is 1),
// ESC [ n A / B / C / D (cursor up, down, right, left), ESC [ 2 J (clear the screen),
// ESC [ K (clear to the end of the line) and ESC [ s / u (keep and go back to a cursor
// position); other sequences are taken and not shown. Everything else goes on to the
// BIOS teletype.
#include <cstddef>
#include <cstdint>

namespace platform::ansi {

void Boot(bool installed);
bool Installed();
void Output(uint8_t ch);                  // one character of console output
void Output(const char* text, size_t n);  // n characters of it

}  // namespace platform::ansi
